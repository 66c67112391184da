#pragma once
// Stand-in until the starting-list models land: the starting list of the
// open race in one of its two forms (every row, or the athletes still to
// start), filtered by the run whose list is shown, the next automatic start
// that the service worker reads, and the removal of a started entry from
// the list (the row stays in the database).
//
// Thread rules: those of the business list model; nextAutoStart and
// refreshNextAutoStart from any thread under the model mutex; removeElement
// from any thread (off the GUI thread it waits for the GUI thread).

#include "biz/startinglistslistmodel.h"

#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class StartingListsListModelEx : public Biz::StartingListsListModel
{
    Q_OBJECT
public:
    using StartingListPtr = Entities::EntityPtr<Entities::StartingList>;

    // onlyNotStarted: the athletes still to start; run invalid: every run.
    explicit StartingListsListModelEx(RunningRace *race = nullptr, bool onlyNotStarted = false,
                                      const QVariant &run = QVariant(), QObject *parent = nullptr);

    // Shows the starting list of run (invalid: every run).
    void setRun(const QVariant &run);
    QVariant run() const;

    // The next entry to start automatically, as the race database finds it;
    // a failure is logged and keeps the previous one.
    void refreshNextAutoStart();
    // Null when there is none.
    StartingListPtr nextAutoStart() const;
    // Takes the entry of bib and run (and heat, when given) out of the list;
    // whether there was one.
    bool removeElement(int bibNumber, int run, const boost::optional<int> &heat = boost::none);

signals:
    void runChanged();

private:
    bool removeFromList(int bibNumber, int run, const boost::optional<int> &heat);

    const QVariant m_idRace;
    const bool m_onlyNotStarted;
    QVariant m_run;
    StartingListPtr m_nextAutoStart;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
