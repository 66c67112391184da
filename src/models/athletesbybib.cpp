/*
 * Keeps two structures in step under one lock: m_rows, which repeats the followed model's rows by
 * number, and m_byBib, which answers find and alike. Inserts, changes and resets first take copies
 * of the model's athletes, then lock and update both; removals and moves work from m_rows alone.
 * The bibs touched are gathered on the way and announced after unlocking. SharedSnapshots, one per
 * followed model, gives its followers the same copy of an athlete until that row changes.
 */
#include "models/athletesbybib.h"

#include "biz/athleteslistmodel.h"
#include "entities/athlete.h"

#include <QMutexLocker>
#include <QWeakPointer>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The snapshots of a followed model's row athletes, one per athlete, for
// every index that follows that model (a race's two rankings follow its
// athletes): each would otherwise hold a copy of the whole list. A child of
// the model, made by its first follower before that follower connects, so
// that it forgets a changed athlete before any follower asks for it again.
// Holds the snapshots weakly: the followers keep them alive.
class SharedSnapshots : public QObject
{
public:
    using AthletePtr = Entities::EntityPtr<Entities::Athlete>;

    static SharedSnapshots *of(Biz::AthletesListModel *model)
    {
        QObject *found = model->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        // The cast relies on the object name alone, as the class has no meta-object of its own to
        // check; no other direct child of the model may carry that name. A new one belongs to the
        // model through its parent.
        return found ? static_cast<SharedSnapshots *>(found) : new SharedSnapshots(model);
    }

    AthletePtr snapshotOf(const AthletePtr &athlete, AthletePtr (*copyOf)(const AthletePtr &))
    {
        if (!athlete)
            return athlete;
        Held &held = m_held[athlete.data()];
        // A freed athlete's address may be taken again by a new one: its
        // weak pointer tells them apart.
        AthletePtr snapshot = held.source.isNull() ? AthletePtr() : held.snapshot.toStrongRef();
        if (!snapshot) {
            snapshot = copyOf(athlete);
            // The reference into m_held is still valid here because copyOf adds nothing to that
            // hash.
            held = Held{athlete, snapshot};
        }
        return snapshot;
    }

private:
    struct Held
    {
        QWeakPointer<Entities::Athlete> source;
        QWeakPointer<Entities::Athlete> snapshot;
    };

    static QString name() { return QStringLiteral("AthletesByBib shared snapshots"); }

    explicit SharedSnapshots(Biz::AthletesListModel *model)
        : QObject(model)
        , m_model(model)
    {
        setObjectName(name());
        const auto direct = Qt::DirectConnection;
        // Runs while the rows still exist, since forget asks the model for their athletes.
        // Inserted and moved rows need no handler: entries go by athlete, not by row, and a
        // missing one is made on demand.
        connect(
            model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { forget(first, last); }, direct);
        connect(
            model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                forget(topLeft.row(), bottomRight.row());
            },
            direct);
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_held.clear(); }, direct);
    }

    void forget(int first, int last)
    {
        for (int row = first; row <= last; ++row)
            m_held.remove(m_model->rowAt(row).data());
    }

    Biz::AthletesListModel *const m_model;
    QHash<const Entities::Athlete *, Held> m_held;
};

// Compares the bib and the listed text fields, not the key: callers must already have matched the
// two athletes by key.
bool readsAlike(const Entities::Athlete &one, const Entities::Athlete &other)
{
    if (one.getBibNumber() != other.getBibNumber())
        return false;
    for (const auto &field : Biz::AthletesListModel::textFields()) {
        if ((one.*field.get)() != (other.*field.get)())
            return false;
    }
    return true;
}

} // namespace

AthletesByBib::AthletesByBib(QObject *parent)
    : QObject(parent)
{
}

// Rebuilds m_byBib only. m_rows stays as it is, because the model's later notifications address it
// by row number.
void AthletesByBib::replace(const Entities::EntityList<Entities::Athlete> &athletes)
{
    QMutexLocker locker(&m_lock);
    // A followed row's copy that reads as the store's athlete stands for it:
    // the index then holds one copy of each athlete, shared with the other
    // followers, and the store's list goes with the caller.
    QHash<QString, AthletePtr> followed;
    followed.reserve(m_rows.size());
    for (const Row &row : qAsConst(m_rows)) {
        if (row.athlete)
            followed.insert(row.athlete->get_Key(), row.athlete);
    }
    m_byBib.clear();
    for (const AthletePtr &athlete : athletes) {
        const AthletePtr held = athlete ? followed.value(athlete->get_Key()) : AthletePtr();
        add(rowOf(held && readsAlike(*held, *athlete) ? held : athlete));
    }
}

void AthletesByBib::follow(Biz::AthletesListModel *model)
{
    // Without this, following a second model, or the same one again, would leave the old
    // connections updating m_rows as well. A null model stops the updates but keeps what is
    // indexed.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    SharedSnapshots::of(model);
    // Direct: a removal must be read before the rows go.
    const auto direct = Qt::DirectConnection;
    connect(
        model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { onRowsInserted(first, last); }, direct);
    connect(
        model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { onRowsAboutToBeRemoved(first, last); }, direct);
    connect(
        model, &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
            onRowsMoved(first, last, destination);
        },
        direct);
    connect(
        model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            onDataChanged(topLeft.row(), bottomRight.row());
        },
        direct);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { onReset(); }, direct);
    // A new layout may reorder rows without saying which went where, so they are all read again.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { onReset(); }, direct);
    onReset();
}

AthletesByBib::AthletePtr AthletesByBib::find(qint64 bib) const
{
    QMutexLocker locker(&m_lock);
    const auto found = m_byBib.constFind(bib);
    return found == m_byBib.constEnd() || found->isEmpty() ? AthletePtr() : found->last();
}

AthletesByBib::AthletePtr AthletesByBib::alike(const AthletePtr &athlete) const
{
    if (!athlete || !athlete->getBibNumber())
        return athlete;
    const QString key = athlete->get_Key();
    QMutexLocker locker(&m_lock);
    const auto found = m_byBib.constFind(*athlete->getBibNumber());
    if (found == m_byBib.constEnd())
        return athlete;
    // Goes through every holder of the bib, not just the last, so an athlete whose bib another
    // took later is still found.
    for (const AthletePtr &held : *found) {
        if (held->get_Key() == key && readsAlike(*held, *athlete))
            return held;
    }
    return athlete;
}

// Notes the bib as indexed, so that remove can later find the entry under it. A null athlete still
// gives a row, which keeps m_rows numbered like the model.
AthletesByBib::Row AthletesByBib::rowOf(const AthletePtr &athlete)
{
    return Row{athlete, athlete ? athlete->getBibNumber() : boost::none};
}

// Readers see only what is copied here: the key, the bib, the listed text fields and the race.
AthletesByBib::AthletePtr AthletesByBib::snapshot(const AthletePtr &athlete)
{
    if (!athlete)
        return athlete;
    auto copy = AthletePtr::create(athlete->get_Key());
    copy->setBibNumber(athlete->getBibNumber());
    for (const auto &field : Biz::AthletesListModel::textFields())
        ((*copy).*field.set)(((*athlete).*field.get)());
    copy->setidRace(athlete->getidRace());
    return copy;
}

// Needs a followed model. An empty range, such as 0 to -1 for a model without rows, gives an empty
// list.
QVector<AthletesByBib::Row> AthletesByBib::modelRows(int first, int last) const
{
    SharedSnapshots *const snapshots = SharedSnapshots::of(m_model);
    QVector<Row> rows;
    for (int row = first; row <= last; ++row)
        rows.append(rowOf(snapshots->snapshotOf(m_model->rowAt(row), &AthletesByBib::snapshot)));
    return rows;
}

void AthletesByBib::add(const Row &row)
{
    if (!row.athlete || !row.bib)
        return;
    // Taking the athlete out first puts it at the end, where find looks: with A and B on bib 7,
    // adding A again gives B, A, and find(7) answers A.
    remove(row);
    m_byBib[*row.bib].append(row.athlete);
}

void AthletesByBib::remove(const Row &row)
{
    if (!row.athlete || !row.bib)
        return;
    const auto held = m_byBib.find(*row.bib);
    if (held == m_byBib.end())
        return;
    const QString key = row.athlete->get_Key();
    // Matched by key, not by pointer, since replace may have put the store's object where the row
    // holds a copy.
    held->erase(std::remove_if(held->begin(), held->end(),
                               [&key](const AthletePtr &athlete) { return athlete->get_Key() == key; }),
                held->end());
    // No empty list is kept, so the keys of m_byBib are exactly the bibs that have an athlete;
    // onReset counts on that.
    if (held->isEmpty())
        m_byBib.erase(held);
}

void AthletesByBib::onRowsInserted(int first, int last)
{
    const QVector<Row> inserted = modelRows(first, last);
    QSet<qint64> bibs;
    {
        QMutexLocker locker(&m_lock);
        // Limits the position to the end of m_rows, as inserting beyond it is not allowed.
        const int at = std::min(first, m_rows.size());
        for (int i = 0; i < inserted.size(); ++i) {
            m_rows.insert(at + i, inserted.at(i));
            add(inserted.at(i));
            if (inserted.at(i).bib)
                bibs.insert(*inserted.at(i).bib);
        }
    }
    // Outside the lock's scope: m_lock is not recursive, so a directly connected slot that calls
    // find would otherwise deadlock.
    announce(bibs);
}

void AthletesByBib::onRowsAboutToBeRemoved(int first, int last)
{
    QSet<qint64> bibs;
    {
        QMutexLocker locker(&m_lock);
        // Goes backwards so that taking a row out does not shift those still to be removed.
        for (int row = std::min(last, m_rows.size() - 1); row >= first; --row) {
            const Row removed = m_rows.takeAt(row);
            remove(removed);
            if (removed.bib)
                bibs.insert(*removed.bib);
        }
    }
    announce(bibs);
}

// Changes the order of m_rows only. The holders of a bib are ordered by when they took it, not by
// row, so nothing is announced.
void AthletesByBib::onRowsMoved(int first, int last, int destination)
{
    QMutexLocker locker(&m_lock);
    const QVector<Row> moved = m_rows.mid(first, last - first + 1);
    m_rows.remove(first, moved.size());
    // Qt gives the destination as numbered before the move. Moving rows 1 to 2 to destination 5
    // takes two rows out from above it, so they go in at 3; a move upwards needs no correction.
    const int at = destination > first ? destination - moved.size() : destination;
    for (int i = 0; i < moved.size(); ++i)
        m_rows.insert(at + i, moved.at(i));
}

void AthletesByBib::onDataChanged(int first, int last)
{
    const QVector<Row> changed = modelRows(first, last);
    QSet<qint64> bibs;
    {
        QMutexLocker locker(&m_lock);
        for (int i = 0; i < changed.size() && first + i < m_rows.size(); ++i) {
            Row &indexed = m_rows[first + i];
            // Both the old and the new bib are announced: when a row goes from 5 to 8, the lists
            // showing either must redraw. The old one comes from the row as indexed, because the
            // model's athlete already has the new one.
            if (indexed.bib)
                bibs.insert(*indexed.bib);
            remove(indexed);
            indexed = changed.at(i);
            add(indexed);
            if (indexed.bib)
                bibs.insert(*indexed.bib);
        }
    }
    announce(bibs);
}

void AthletesByBib::onReset()
{
    QVector<Row> rows = modelRows(0, m_model->rowCount() - 1);
    QSet<qint64> bibs;
    {
        QMutexLocker locker(&m_lock);
        // Collects the old bibs before clearing, so that those now without an athlete are
        // announced too: from 1, 2 to 2, 3 gives 1, 2, 3.
        for (auto held = m_byBib.cbegin(); held != m_byBib.cend(); ++held)
            bibs.insert(held.key());
        m_byBib.clear();
        m_rows = std::move(rows);
        for (const Row &row : qAsConst(m_rows)) {
            add(row);
            if (row.bib)
                bibs.insert(*row.bib);
        }
    }
    announce(bibs);
}

void AthletesByBib::announce(const QSet<qint64> &bibs)
{
    if (!bibs.isEmpty())
        emit bibsChanged(bibs);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
