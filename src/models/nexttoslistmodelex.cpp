/*
 * Keeps three views of the next-to entries in step: the rows of the list, their stored copies and
 * an index by athlete. Additions and swaps go to the store first and then to the list, and the row
 * notifications carry the change on into the index. The stop-line queries read the rows under the
 * model mutex, which guards both the rows and the index. Construction builds the index before it
 * starts the worker, and destruction ends the worker before anything else goes.
 */
#include "models/nexttoslistmodelex.h"

#include "entities/nextto.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 STOP_LINE = Vek3Enum::QSTOP;

// The index's own tests: the list and its index never disagree on them.
constexpr auto isPending = &NextToAthleteIndex::isPending;
constexpr auto isListedAtStop = &NextToAthleteIndex::isListedAtStop;

bool isPendingStopOfBib(const Entities::NextTo &entry)
{
    // Bib 0 is refused here, so the search for a neighbour of a given bib steps over entries that
    // have no bib; isPendingStopOfRun accepts them.
    return entry.getLogicalChannel() == STOP_LINE && entry.getBibNumber() != 0 && isPending(entry);
}

bool isPendingStopOfRun(const Entities::NextTo &entry, int run)
{
    return entry.getLogicalChannel() == STOP_LINE && (run == 0 || entry.getRun() == run) && isPending(entry);
}

// The row of the bib's first stop-line entry (of that run when run is not 0); -1 when none.
int stopRowOf(const NextTosListModelEx::NextToList &list, int bibNumber, int run)
{
    // Pending is not tested: an athlete who has already passed still marks the place from which
    // his neighbours are searched.
    for (int row = 0; row < list.size(); ++row) {
        const auto &entry = *list.at(row);
        if (entry.getLogicalChannel() == STOP_LINE && entry.getBibNumber() == bibNumber
            && (run == 0 || entry.getRun() == run))
            return row;
    }
    return -1;
}

} // namespace

NextTosListModelEx::NextTosListModelEx(RunningRace *race, QObject *parent)
    : Biz::NextTosListModel(
          parent, [idRace = race ? race->getIdRace() : QVariant()] { return Biz::NextTosBiz().listFilter(idRace); })
    , m_idRace(race ? race->getIdRace() : QVariant())
    , m_race(race)
    , m_eventsModel(race ? race->eventsModel : nullptr)
{
    // Written without the calc lock, which is possible only because the worker has not started
    // yet.
    m_forerunnerMode = race && race->isForerunnerEnabled();
    followRows();
    connectRace();
    // Comes last, since the worker runs on another thread at once and needs the index and the
    // members above in place.
    m_worker = QtConcurrent::run(this, &NextTosListModelEx::calcLists);
}

NextTosListModelEx::~NextTosListModelEx()
{
    // The worker uses this object's members, so it must have ended before any of them is
    // destroyed.
    closeThread();
    // The events model may be gone already, in which case the QPointer is null; otherwise the
    // empty observer stops it from calling into this object.
    if (m_observedEvents)
        m_observedEvents->setAppendObserver(this, {});
}

void NextTosListModelEx::followRows()
{
    // Direct: the list's operations notify under the model mutex, or on
    // their own thread right after it; the index must not lag behind.
    connect(
        this, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) {
            // The notifying thread may hold this mutex already, as placeRow does when it ends its
            // insertion, so the mutex has to be recursive.
            QMutexLocker model(&mutex());
            for (int row = first; row <= last && isRow(row); ++row)
                m_athletes.note(rows().at(row));
        },
        Qt::DirectConnection);
    connect(
        this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) {
            // Handled before the removal, not after it, because the entry can still be read from
            // its row only now.
            QMutexLocker model(&mutex());
            for (int row = first; row <= last && isRow(row); ++row)
                m_athletes.forget(rows().at(row).data());
        },
        Qt::DirectConnection);
    connect(
        this, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to) {
            QMutexLocker model(&mutex());
            for (int row = from.row(); row <= to.row() && isRow(row); ++row)
                m_athletes.note(rows().at(row));
        },
        Qt::DirectConnection);
    connect(
        this, &QAbstractItemModel::modelReset, this,
        [this] {
            QMutexLocker model(&mutex());
            m_athletes.rebuild(rows());
        },
        Qt::DirectConnection);
    // Rows loaded by the base constructor were announced before these connections existed, so the
    // index takes them in here.
    QMutexLocker model(&mutex());
    m_athletes.rebuild(rows());
}

void NextTosListModelEx::rowsReplaced()
{
    m_athletes.rebuild(rows());
}

NextTosListModelEx::NextToPtr NextTosListModelEx::updateEntity(const NextToPtr &entity)
{
    QMutexLocker locker(&mutex());
    const int row = Biz::NextTosListModel::indexOf(entity);
    // Holding the old entry keeps its address valid for forget below, even when the row has let go
    // of it. The lock spans both reads, so the row number means the same row before and after the
    // update.
    const NextToPtr before = isRow(row) ? rows().at(row) : NextToPtr();
    const NextToPtr stored = Biz::NextTosListModel::updateEntity(entity);
    // The row may hold the store's copy now.
    if (before && isRow(row) && rows().at(row) != before) {
        m_athletes.forget(before.data());
        m_athletes.note(rows().at(row));
    }
    return stored;
}

int NextTosListModelEx::indexOf(const NextToList &list, const NextToPtr &entity) const
{
    if (!entity)
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        const NextToPtr &entry = list.at(i);
        // Works on the caller's list, not on the model's rows, and so takes no lock. With a passed
        // entry at row 2 and a pending one of the same bib, line and run at row 7, the answer is
        // 7.
        if (entry && entry->getBibNumber() == entity->getBibNumber()
            && entry->getLogicalChannel() == entity->getLogicalChannel() && entry->getRun() == entity->getRun()
            && isPending(*entry))
            return i;
    }
    return -1;
}

bool NextTosListModelEx::addQmlObject(const QVariantMap &entityMap)
{
    return Biz::NextTosListModel::addQmlObject(entityMap);
}

NextTosListModelEx::NextToPtr NextTosListModelEx::remove(NextToPtr entity)
{
    return Biz::NextTosListModel::remove(entity);
}

bool NextTosListModelEx::remove(const QVariant &key)
{
    return Biz::NextTosListModel::remove(key);
}

NextTosListModelEx::NextToPtr NextTosListModelEx::add(NextToPtr entity)
{
    try {
        return addEntity(entity);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NextTosListModelEx::add", __FILE__, __LINE__);
        return NextToPtr();
    }
}

NextTosListModelEx::NextToPtr NextTosListModelEx::addEntity(const NextToPtr &entity)
{
    NextToPtr stored;
    {
        // The lock ends with this block, so that placeRow can send its last signal without it. The
        // store comes first: if it throws or returns null, the list has not been touched.
        QMutexLocker locker(&mutex());
        // The store places the entry and shifts the later ones of its line in
        // one transaction; the list then makes the same shift.
        stored = service().addAtRowIndex(m_idRace, entity);
    }
    if (stored)
        placeRow(stored);
    return stored;
}

void NextTosListModelEx::placeRow(const NextToPtr &stored)
{
    QMutexLocker locker(&mutex());
    const qint64 place = stored->getRowIndex();
    NextToList &list = rows();
    // Without a later entry on the same line the new one goes to the end. Otherwise, with places
    // 1, 2, 3 in rows 0 to 2 and a new place 2, the old 2 and 3 become 3 and 4 and the entry is
    // inserted at row 1.
    int insertRow = list.size();
    for (int row = 0; row < list.size(); ++row) {
        NextTo &entry = *list[row];
        if (entry.getLogicalChannel() != stored->getLogicalChannel() || entry.getRowIndex() < place)
            continue;
        entry.setRowIndex(entry.getRowIndex() + 1);
        insertRow = std::min(insertRow, row);
    }
    beginInsertRows(QModelIndex(), insertRow, insertRow);
    list.insert(insertRow, stored);
    endInsertRows();
    // Read while the lock is held, since another thread may change the list once it is released.
    // Every shifted entry lies between the inserted row and this one, so one range announces them
    // all.
    const int lastRow = list.size() - 1;
    locker.unlock();
    emit dataChanged(index(insertRow), index(lastRow));
}

void NextTosListModelEx::dropRow(const NextToPtr &entry)
{
    QMutexLocker locker(&mutex());
    const int row = Biz::NextTosListModel::indexOf(entry);
    if (row < 0)
        return;
    // Must precede the removal: it triggers the handler that takes the entry out of the index. The
    // places of the remaining entries are not closed up; 1, 2, 3 without 2 leaves 1, 3, which
    // keeps the order.
    beginRemoveRows(QModelIndex(), row, row);
    rows().remove(row);
    endRemoveRows();
}

bool NextTosListModelEx::setData(const QModelIndex &index, const QVariant &value, int role)
{
    bool changed = false;
    qint64 logicalChannel = 0;
    try {
        QMutexLocker locker(&mutex());
        changed = Biz::NextTosListModel::setData(index, value, role);
        // Read after the change, so an edit of the line itself is reported for the new line. The
        // signals wait until the lock is released.
        if (changed)
            logicalChannel = rowAt(index.row())->getLogicalChannel();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NextTosListModelEx::setData", __FILE__,
                                           __LINE__);
        return false;
    }
    if (!changed)
        return false;
    emit isNextToCompletedChanged();
    if (logicalChannel == STOP_LINE)
        emit isNextToStopChanged();
    else
        emit isNextToLapChanged();
    return true;
}

bool NextTosListModelEx::clear()
{
    // Dropped first, so that no mark is left to be written for entries about to be deleted.
    m_unwrittenMarks.drop();
    return clearRace(m_idRace);
}

NextTosListModelEx::NextToPtr NextTosListModelEx::getNextStopEntry(int bibNumber, int run) const
{
    NextToList list;
    {
        QMutexLocker locker(&mutex());
        // The search runs on this copy without the lock; the entries in it are still the shared
        // ones.
        list = rows();
    }
    if (bibNumber == 0) {
        const auto found = std::find_if(list.cbegin(), list.cend(),
                                        [run](const NextToPtr &entry) { return isPendingStopOfRun(*entry, run); });
        return found == list.cend() ? NextToPtr() : *found;
    }
    // The run only chooses the starting row; the entry found may belong to another run. With
    // stop-line rows of bib 5 (passed), bib 0 and bib 7 (both pending), asking for 5 starts at row
    // 0, skips bib 0 and returns 7.
    const int from = stopRowOf(list, bibNumber, run);
    if (from < 0)
        return NextToPtr();
    for (int row = from + 1; row < list.size(); ++row) {
        if (isPendingStopOfBib(*list.at(row)))
            return list.at(row);
    }
    return NextToPtr();
}

NextTosListModelEx::NextToPtr NextTosListModelEx::getPreviousStopEntry(int bibNumber, int run) const
{
    NextToList list;
    {
        QMutexLocker locker(&mutex());
        list = rows();
    }
    if (bibNumber == 0) {
        // Searching backwards gives the last pending entry of the run, where getNextStopEntry
        // gives the first.
        const auto found = std::find_if(list.crbegin(), list.crend(),
                                        [run](const NextToPtr &entry) { return isPendingStopOfRun(*entry, run); });
        return found == list.crend() ? NextToPtr() : *found;
    }
    const int from = stopRowOf(list, bibNumber, run);
    // A bib that is not found gives -1, so the loop would start at -2 and is never entered; the
    // answer is null, as it is for a bib in row 0.
    for (int row = from - 1; row >= 0; --row) {
        if (isPendingStopOfBib(*list.at(row)))
            return list.at(row);
    }
    return NextToPtr();
}

NextTosListModelEx::NextToList NextTosListModelEx::getNextTos() const
{
    QMutexLocker locker(&mutex());
    NextToList listed;
    for (const NextToPtr &entry : rows()) {
        if (isListedAtStop(*entry))
            listed.append(entry);
    }
    return listed;
}

QString NextTosListModelEx::getBibText(int count) const
{
    // A count of zero or less still asks for one bib.
    const int wanted = std::max(count, 1);
    QString text;
    int taken = 0;
    QMutexLocker locker(&mutex());
    const NextToList &list = rows();
    // Thousands of passed rows lie before the first one listed: while no row
    // joined the listed ones, the search starts at the first listed last time.
    int from = 0;
    // If the remembered entry has left the list, from stays 0 and the whole list is searched.
    if (m_firstListed && m_firstListedGeneration == m_athletes.listedGeneration()) {
        for (int row = 0; row < list.size(); ++row) {
            if (list.at(row) == m_firstListed) {
                from = row;
                break;
            }
        }
    }
    // Cleared before the search, so that a search without a result leaves nothing remembered and
    // the next call starts at row 0.
    m_firstListed.reset();
    m_firstListedGeneration = m_athletes.listedGeneration();
    for (int row = from; row < list.size(); ++row) {
        const NextToPtr &entry = list.at(row);
        if (!isListedAtStop(*entry))
            continue;
        if (!m_firstListed)
            m_firstListed = entry;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        // For count 2 and listed bibs 12 (forerunner), 7 and 9 the text is "F12,7" where F is
        // untranslated.
        if (*entry->getFlag() & FORERUNNER_BIT)
            text += QCoreApplication::translate("Forerunner", "F");
        text += QString::number(entry->getBibNumber());
        if (++taken >= wanted)
            break;
    }
    return text;
}

void NextTosListModelEx::swap(const QModelIndex &first, const QModelIndex &second)
{
    const int a = first.row();
    const int b = second.row();
    try {
        QMutexLocker locker(&mutex());
        if (!first.isValid() || !second.isValid() || !isRow(a) || !isRow(b))
            return;
        NextToList &list = rows();
        const NextToPtr entryA = list.at(a);
        const NextToPtr entryB = list.at(b);
        const qint64 rowIndexA = entryA->getRowIndex();
        // Places and list positions are exchanged together, so the list stays in the order of its
        // places: 3 and 5 become 5 and 3 before the two slots change over.
        entryA->setRowIndex(entryB->getRowIndex());
        entryB->setRowIndex(rowIndexA);
        service().update(entryA);
        service().update(entryB);
        std::swap(list[a], list[b]);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NextTosListModelEx::swap", __FILE__, __LINE__);
        return;
    }
    // The range must run from the upper row to the lower one, so swapping rows 5 and 2 announces 2
    // to 5. The dataChanged handler then notes these rows in the index again.
    emit dataChanged(index(std::min(a, b)), index(std::max(a, b)));
    emit itemsSwapped();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
