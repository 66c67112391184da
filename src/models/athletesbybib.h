#pragma once
// The open race's athletes by bib, for a list that shows an athlete beside
// each of its rows' bibs. replace fills it whole from the store (keeping a
// followed row's copy of an athlete that reads the same); follow makes
// it keep up with an athletes model row by row: an inserted, changed, moved
// or removed row touches that row's bibs alone, a reset takes the model's
// rows again. bibsChanged names the bibs whose athlete may now read
// differently, so the list tells its views of those rows only.
//
// An athlete is known by its key: a row the store gave and the same athlete
// as the model shows it are one entry. A bib held by two athletes answers the
// one that took it last. What find and alike answer is never written again.
//
// Thread rules: find, alike and replace may be called from any thread; follow, and
// the followed model's notifications, run on the model's thread, where
// bibsChanged is emitted (after the index is up to date, with its lock
// released).

#include "entities/entityptr.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QVector>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Athlete;
}
namespace Biz {
class AthletesListModel;
}
namespace UI {

class AthletesByBib : public QObject
{
    Q_OBJECT

public:
    using AthletePtr = Entities::EntityPtr<Entities::Athlete>;

    explicit AthletesByBib(QObject *parent = nullptr);

    // Every athlete given, nothing else; tells nobody.
    void replace(const Entities::EntityList<Entities::Athlete> &athletes);
    // From now on the index follows model's rows, starting with those it
    // shows now.
    void follow(Biz::AthletesListModel *model);
    // Null for a bib without athlete.
    AthletePtr find(qint64 bib) const;
    // The athlete held for athlete's bib under its key when it reads as
    // athlete does (the copy this index shares), else athlete: another list
    // that read the store holds this copy instead of one of its own.
    AthletePtr alike(const AthletePtr &athlete) const;

signals:
    void bibsChanged(const QSet<qint64> &bibs);

private:
    // A row of the followed model as it was indexed: its entity may have been
    // edited in place since.
    struct Row
    {
        AthletePtr athlete;
        boost::optional<qint64> bib;
    };

    static Row rowOf(const AthletePtr &athlete);
    // The model edits its rows' athletes in place on its thread, while
    // readers on other threads read what find gave them: they get copies.
    static AthletePtr snapshot(const AthletePtr &athlete);
    // Read from the followed model without the lock, so that the model's
    // mutex is never taken under it.
    QVector<Row> modelRows(int first, int last) const;
    // Under the lock.
    void add(const Row &row);
    void remove(const Row &row);

    void onRowsInserted(int first, int last);
    void onRowsAboutToBeRemoved(int first, int last);
    void onRowsMoved(int first, int last, int destination);
    void onDataChanged(int first, int last);
    void onReset();
    void announce(const QSet<qint64> &bibs);

    Biz::AthletesListModel *m_model = nullptr;
    mutable QMutex m_lock;
    // By bib, in the order the athletes took it.
    QHash<qint64, QVector<AthletePtr>> m_byBib;
    // The followed model's rows, in its order; on the model's thread.
    QVector<Row> m_rows;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
