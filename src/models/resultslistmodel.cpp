/*
 * Holds a race's result rows in a mutex-guarded vector and serves them to views role by role, with
 * data() working on a copy of one row so that formatting happens outside the lock. Rows come in
 * singly from a timing event, as a whole list merged by position, or from a full rebuild that
 * walks the events backwards. One matching rule, rowsMatch, decides whether a single incoming row
 * replaces an existing one, is appended, or names the row to remove. Athlete texts stay out of the
 * rows and are joined on read from a separate table, which refreshAthleteList swaps in whole under
 * the same mutex.
 */
#include "models/resultslistmodel.h"

#include "app/blockingcall.h"
#include "biz/athletesbiz.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/modelprogram.h"
#include "models/requestloop.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QThread>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char *const FUNCTION_PREFIX = "Wenlo::Vek3::UI::ResultsListModel::";

// The line is passed in because __LINE__ has to expand in the catch block that calls this;
// expanded here it would be the same for every failure. The operation is appended to the class
// prefix, so "data" is logged as "Wenlo::Vek3::UI::ResultsListModel::data".
void logException(const std::exception &e, const char *operation, int line)
{
    // Kept in a local so that the pointer from constData() stays valid for the whole call below.
    const QByteArray function = QByteArray(FUNCTION_PREFIX) + operation;
    Exceptions::inlineExceptionHandler(e.what(), function.constData(), __FILE__, uint(line));
}

// An absent value becomes an invalid QVariant, while a stored zero stays a valid 0, so a reader
// can tell "not measured" from "zero". The two helpers below keep the same distinction.
template <class T>
QVariant optionalValue(const boost::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant optionalTicks(const boost::optional<qint64> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

QVariant optionalUnsigned(const boost::optional<uint> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Text differs from numbers here: an absent text becomes a null QString, so the role still
// delivers a string.
QString textOf(const boost::optional<QString> &value)
{
    return value ? *value : QString();
}

} // namespace

// The race may be null, in which case the athlete table stays empty.
ResultsListModel::ResultsListModel(RunningRace *race, QObject *parent)
    : QAbstractListModel(parent)
    , m_race(race)
{
    // Registers the enum under its short spelling too, so that lookups by the name
    // "ResultsListModel::ResultsListMode" find the type without its namespaces.
    qRegisterMetaType<ResultsListMode>("ResultsListModel::ResultsListMode");
    // Runs before the worker starts, so the athlete table is already in place when the first pass
    // runs.
    refreshAthleteList();
    if (isSwimmingRace())
        startSwimmingDataThread();
}

// Defaulted here and not in the header because m_worker is a unique_ptr to RequestLoop, which the
// header only forward declares; its deletion needs the complete type.
ResultsListModel::~ResultsListModel() = default;

bool ResultsListModel::isSwimmingRace() const
{
    return ModelProgram::of(m_race).racesHeats();
}

// --- properties

void ResultsListModel::setIsResultsCompleted(bool value)
{
    // exchange() stores the value and returns the old one in a single step, so two threads setting
    // the same new value cause one signal, not two. setResultMode relies on the same.
    if (m_isResultsCompleted.exchange(value) != value)
        emit isResultsCompletedChanged();
}

void ResultsListModel::setResultMode(int value)
{
    if (m_resultMode.exchange(value) != value)
        emit resultModeChanged();
}

// Unlike the two setters above, this compares and assigns a plain QString without atomics or a
// lock, so calls from several threads at once need outside ordering.
void ResultsListModel::setResultsChanged(const QString &value)
{
    if (m_resultsChanged == value)
        return;
    m_resultsChanged = value;
    // The property shares its notify signal with isResultsCompleted, so bindings to either one are
    // evaluated again when this text changes.
    emit isResultsCompletedChanged();
}

// --- reading

int ResultsListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    if (parent.isValid())
        return 0;
    QMutexLocker locker(&m_rowMutex);
    return m_rows.size();
}

QHash<int, QByteArray> ResultsListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    // The position in this table is the role's offset from IndexRole, so it must follow the Roles
    // enum entry by entry. The null at offset 21 stands at TimeCorrectionRole; dropping it would
    // shift RadioSpeed and every later name onto the role before its own.
    static const char *const NAMES[] = {
        "Index",          "BibNumber",        "Run",          "LogicalChannel",   "LapNumber",     "PhysicalChannel",
        "Lane",           "BestRun",          "Group",        "TotalPenalty",     "AvgPenalty",    "EventPenalty",
        "RunTime",        "RunTimeString",    "RunTimeFullString", "RankingRunTime", "LapTime",   "TotalPenaltyTime",
        "TotalTime",      "AuxTime",          "AuxTime2",     nullptr,            "RadioSpeed",    "AverageSpeedStSp",
        "AverageSpeed",   "EventTime",        "EventIndex",   "EventFlag",        "Flag",          "Gap",
        "Aux2",           "Surname",          "Name",         "CompleteName",     "AuxiliaryName", "Nation",
        "Sex",            "BirthDate",        "Category",     "AthleteGroupName", "GroupName",     "Club",
        "Notes",          "Rank",             "Laps",         "Info"};
    int role = IndexRole;
    for (const char *name : NAMES) {
        if (name)
            names.insert(role, name);
        // Counts the unnamed entry as well, which keeps the names after it aligned with the enum.
        ++role;
    }
    return names;
}

// The flags win over a time, and the first one found decides: a row with both QRANK_NA and
// QRANK_SQ set reads "DNF" even if it has a RunTime. A time is shown only for a row on the QSTOP
// channel; an intermediate row gives an invalid value although RunTimeRole still returns its
// ticks.
QVariant ResultsListModel::runTimeString(const Result &row, uint format) const
{
    if (row.Flag & Vek3Enum::QRANK_NA)
        return tr("DNF");
    if (row.Flag & Vek3Enum::QRANK_NP)
        return tr("DNS");
    if (row.Flag & Vek3Enum::QRANK_SQ)
        return tr("DSQ");
    if (row.RunTime && row.LogicalChannel == Vek3Enum::QSTOP)
        return DateTime::displayNetTime(*row.RunTime, format);
    return QVariant();
}

QVariant ResultsListModel::athleteData(const Result &row, int role) const
{
    const EntityPtr<Athlete> athlete = getAthlete(row);
    // Handled before the athlete check because a missing date must be an invalid value, whereas
    // the text roles give an empty string when there is no athlete.
    if (role == BirthDateRole)
        return athlete && athlete->getBirthDate() ? QVariant(*athlete->getBirthDate()) : QVariant();
    if (!athlete)
        return QString();
    switch (role) {
    case SurnameRole:
        return textOf(athlete->getSurname());
    case NameRole:
        return textOf(athlete->getName());
    case CompleteNameRole: {
        const auto surname = athlete->getSurname();
        const auto name = athlete->getName();
        // Trimming removes the joining space when one part is present but empty: surname "A" and
        // name "" give "A", not "A ". When a part is absent altogether, the other is returned as
        // it is.
        if (surname && name)
            return QString(*surname + QLatin1Char(' ') + *name).trimmed();
        return surname ? *surname : textOf(name);
    }
    case AuxiliaryNameRole:
        return textOf(athlete->getAuxiliaryName());
    case NationRole:
        return textOf(athlete->getNation());
    case SexRole:
        return textOf(athlete->getSex());
    case CategoryRole:
        return textOf(athlete->getCategory());
    case AthleteGroupNameRole:
        return textOf(athlete->getGroupName());
    case ClubRole:
        return textOf(athlete->getClub());
    case NotesRole:
        return textOf(athlete->getNotes());
    default:
        return QVariant();
    }
}

QVariant ResultsListModel::data(const QModelIndex &index, int role) const
{
    try {
        // The copy is taken under the row mutex and used after its release, so another thread may
        // replace or remove the row meanwhile without affecting this read.
        const boost::optional<Result> found = resultAt(index.row());
        if (!found)
            return QVariant();
        const Result &row = *found;
        switch (role) {
        case IndexRole:
            return row.Index;
        case BibNumberRole:
            return uint(row.BibNumber);
        case RunRole:
            return uint(row.Run);
        case LogicalChannelRole:
            return uint(row.LogicalChannel);
        case LapNumberRole:
            return uint(row.LapNumber);
        case PhysicalChannelRole:
            return uint(row.PhysicalChannel);
        case LaneRole:
            return uint(row.Lane);
        case BestRunRole:
            return optionalUnsigned(row.BestRun);
        case GroupRole:
            return optionalUnsigned(row.Group);
        case TotalPenaltyRole:
            return optionalValue(row.TotalPenalty);
        case AvgPenaltyRole:
            return optionalValue(row.AvgPenalty);
        case EventPenaltyRole:
            return optionalValue(row.EventPenalty);
        case RunTimeRole:
            return optionalTicks(row.RunTime);
        case RunTimeStringRole:
            return runTimeString(row, 0);
        case RunTimeFullStringRole:
            return runTimeString(row, Vek3Enum::QFMT_CRONO_RIGHT_OVERWRITE);
        case RankingRunTimeRole:
            // Without a separate ranking time, the run time serves for ranking, so sorting on this
            // role also works for rows that have only RunTime.
            return optionalTicks(row.RankingRunTime ? row.RankingRunTime : row.RunTime);
        case LapTimeRole:
            return optionalTicks(row.LapTime);
        case TotalPenaltyTimeRole:
            return optionalTicks(row.TotalPenaltyTime);
        case TotalTimeRole:
            return optionalTicks(row.TotalTime);
        case AuxTimeRole:
            return optionalTicks(row.AuxTime);
        case AuxTime2Role:
            return optionalTicks(row.AuxTime2);
        case TimeCorrectionRole:
            return optionalTicks(row.TimeCorrection);
        case RadioSpeedRole:
            return optionalValue(row.RadioSpeed);
        case AverageSpeedStSpRole:
            return optionalValue(row.AverageSpeedStSp);
        case AverageSpeedRole:
            return optionalValue(row.AverageSpeed);
        case EventTimeRole:
            return row.event ? optionalTicks(row.event->getTicks()) : QVariant();
        case EventIndexRole:
            return row.event ? QVariant(qlonglong(row.event->getRowIndex())) : QVariant();
        case EventFlagRole:
            // Going through quint32 prevents sign extension: a flag with only the top bit set
            // arrives as 2147483648 and not as a negative number.
            return row.event ? QVariant(qlonglong(quint32(row.event->getFlag()))) : QVariant();
        case FlagRole:
            return qlonglong(row.Flag);
        case GapRole:
            return optionalTicks(row.Gap);
        case Aux2Role:
            return optionalTicks(row.Aux2);
        case GroupNameRole:
            // The group name belongs to a run and group pair, so it is fetched from the groups
            // model; athleteData serves the athlete's own group under AthleteGroupNameRole.
            if (!row.Group || !m_race || !m_race->groupsModel)
                return QVariant();
            return m_race->groupsModel->getGroupName(uint(row.Run), *row.Group);
        case RankRole:
            return row.Rank ? QVariant(qlonglong(*row.Rank)) : QVariant();
        case LapsRole:
            if (!row.event || !m_race || !m_race->eventsModel)
                return QVariant();
            return m_race->eventsModel->getListLapTimes(0, 0, 0, false, row.event);
        case InfoRole: {
            const ProgramHold program =
                ModelProgram::of(m_race).trainsWithJudge() ? m_race->program() : nullptr;
            if (!program || !program->showsStartInfo())
                return QVariant();
            return EventsListModelEx::getExtraInfo(row.startEvent);
        }
        default:
            // This range test relies on the order of the enum. GroupNameRole lies inside it but
            // has its own case above; a new role placed between SurnameRole and NotesRole would be
            // sent to athleteData.
            if (role >= SurnameRole && role <= NotesRole)
                return athleteData(row, role);
            return QVariant();
        }
    } catch (const std::exception &e) {
        logException(e, "data", __LINE__);
        return QVariant();
    }
}

bool ResultsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_UNUSED(value)
    try {
        if (index.row() < 0 || index.row() >= rowCount())
            return false;
        return role == RunTimeRole || role == RankingRunTimeRole;
    } catch (const std::exception &e) {
        logException(e, "setData", __LINE__);
        return false;
    }
}

// Range check and copy share one lock, so the row cannot disappear between them. Callers can
// therefore pass an index that has gone stale and get none.
boost::optional<Result> ResultsListModel::resultAt(int row) const
{
    QMutexLocker locker(&m_rowMutex);
    if (row < 0 || row >= m_rows.size())
        return boost::none;
    return m_rows.at(row);
}

bool ResultsListModel::empty() const
{
    return rowCount() == 0;
}

// --- matching and athletes

bool ResultsListModel::rowsMatch(const Result &given, const Result &row, bool swimming) const
{
    if (given.idEvent.isValid() && row.idEvent.isValid())
        return given.idEvent == row.idEvent;
    // In swimming the event decides even when one side has none, so a row with an event does not
    // match a row without one. In other races both sides need an event; otherwise the comparison
    // of bib, run, channel and aux below applies.
    if (swimming || (given.event && row.event))
        return given.event == row.event;
    return given.BibNumber == row.BibNumber && given.Run == row.Run && given.LogicalChannel == row.LogicalChannel
        && given.Aux == row.Aux;
}

// The caller must hold m_rowMutex and keep it while using the returned index, since another thread
// could otherwise shift the rows. The program is asked once before the loop, as its answer applies
// to every row.
int ResultsListModel::indexOfLocked(const Result &entity) const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const bool swimming = program && program->runsHeatsOfLanes();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (rowsMatch(entity, m_rows.at(i), swimming))
            return i;
    }
    return -1;
}

int ResultsListModel::indexOf(const Result &entity) const
{
    QMutexLocker locker(&m_rowMutex);
    return indexOfLocked(entity);
}

// Works out which bib the athlete is filed under, then looks it up. The result is null when the
// table has no such bib, so callers must check it.
ResultsListModel::EntityPtr<Entities::Athlete> ResultsListModel::getAthlete(const Result &entity) const
{
    qint64 key = entity.BibNumber;
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    // From the second run on, the row's bib has to be translated back to the one in the athlete
    // table. Run 1 skips this branch and may still be keyed by Aux2 below. Without a starting list
    // the key becomes 0.
    if (program && program->usesRiduzorev(TimingProgram::StartCode::SingleOnly) && entity.Run > 1) {
        StartingListsListModelEx *startingLists = m_race->startingListModel;
        key = startingLists ? startingLists->getOldBibNumberRiduzorev(entity.BibNumber, entity.Run) : 0;
    } else if (program && program->keysAthletesByAux2()) {
        if (!entity.Aux2)
            return EntityPtr<Athlete>();
        key = qint32(*entity.Aux2);
    }
    QMutexLocker locker(&m_rowMutex);
    return m_athleteTable.value(QString::number(key));
}

// Builds the new table in a local, so readers keep using the old one until the swap. No
// dataChanged is emitted here: views pick up new texts when they next read the rows.
void ResultsListModel::refreshAthleteList()
{
    QHash<QString, EntityPtr<Athlete>> table;
    if (m_race) {
        // A starting list that read the file's present version holds this
        // very index: shared, the race keeps its athletes once.
        Orm::TableStamp stamp;
        try {
            stamp = Biz::AthletesBiz().versionStamp();
        } catch (const std::exception &) {
            // Logged; the athletes are read below.
        }
        boost::optional<QHash<QString, EntityPtr<Athlete>>> shared;
        for (StartingListsListModelEx *list : {m_race->startingListModel, m_race->nextStartingListModel}) {
            if (list && !shared)
                shared = list->athleteIndexAt(stamp);
        }
        if (shared) {
            table = std::move(*shared);
        } else {
            for (const auto &athlete : Biz::AthletesBiz().listFilterWithoutRelations(m_race->getIdRace())) {
                // Athletes without a bib are left out because no row could find them. If two share
                // a bib, the one listed later replaces the earlier.
                if (athlete && athlete->getBibNumber())
                    table.insert(QString::number(*athlete->getBibNumber()), athlete);
            }
        }
    }
    // The lock covers only the swap, so data() does not wait while athletes are read from storage.
    QMutexLocker locker(&m_rowMutex);
    m_athleteTable.swap(table);
    locker.unlock();
    // The previous table goes here, outside the lock.
}

// --- row operations

void ResultsListModel::add(const Result &entity)
{
    try {
        // Views react to the begin and end notifications by calling back into rowCount() and
        // data(), which lock the same mutex on the same thread; this works because the mutex is
        // recursive. The other row operations depend on it too.
        QMutexLocker locker(&m_rowMutex);
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
        m_rows.append(entity);
        endInsertRows();
    } catch (const std::exception &) {
    }
}

void ResultsListModel::insert(int row, const Result &entity)
{
    try {
        QMutexLocker locker(&m_rowMutex);
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(row, entity);
        endInsertRows();
    } catch (const std::exception &) {
    }
}

// Search and write happen under one lock, so the index found still names the same row when it is
// written. A row equal to the stored one leaves changed at -1 and nothing is emitted.
void ResultsListModel::update(const Result &entity)
{
    int changed = -1;
    try {
        QMutexLocker locker(&m_rowMutex);
        const int i = indexOfLocked(entity);
        if (i < 0) {
            changed = m_rows.size();
            beginInsertRows(QModelIndex(), changed, changed);
            m_rows.append(entity);
            endInsertRows();
        } else if (m_rows.at(i) != entity) {
            m_rows[i] = entity;
            changed = i;
        }
    } catch (const std::exception &) {
        return;
    }
    // Reached for an appended row as well, so listeners get dataChanged for it after the
    // insertion.
    if (changed >= 0 && !m_suppressNotifications)
        emit dataChanged(index(changed), index(changed));
}

void ResultsListModel::remove(const Result &entity)
{
    int removed = -1;
    int remaining = 0;
    try {
        QMutexLocker locker(&m_rowMutex);
        removed = indexOfLocked(entity);
        if (removed < 0)
            return;
        beginRemoveRows(QModelIndex(), removed, removed);
        m_rows.remove(removed);
        endRemoveRows();
        remaining = m_rows.size();
    } catch (const std::exception &e) {
        logException(e, "remove", __LINE__);
        // Passed on to the caller, unlike in the neighbouring operations, which swallow the
        // exception or report it through their return value.
        throw;
    }
    // Only a row that moved up into the place has changed.
    if (removed < remaining && !m_suppressNotifications)
        emit dataChanged(index(removed), index(removed));
}

bool ResultsListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_UNUSED(parent)
    if (row < 0 || count < 1)
        return true;
    int last = -1;
    int remaining = 0;
    try {
        QMutexLocker locker(&m_rowMutex);
        if (row >= m_rows.size())
            return true;
        // Clips a count that runs past the end: with 5 rows, row 3 and count 10 give last = 4, and
        // two rows are removed.
        last = std::min(row + count, int(m_rows.size())) - 1;
        beginRemoveRows(QModelIndex(), row, last);
        m_rows.remove(row, last - row + 1);
        endRemoveRows();
        remaining = m_rows.size();
    } catch (const std::exception &e) {
        logException(e, "removeRows", __LINE__);
        return false;
    }
    // The rows that moved up into the removed places, as far as they exist.
    const int lastChanged = std::min(row + count, remaining) - 1;
    // With 10 rows, removing 2 from row 3 leaves 8, so rows 3 to 4 are reported. With 5 rows the
    // same call leaves 3, lastChanged is 2, and nothing is emitted because no row moved up.
    if (lastChanged >= row && !m_suppressNotifications)
        emit dataChanged(index(row), index(lastChanged));
    return true;
}

bool ResultsListModel::clear()
{
    try {
        QMutexLocker locker(&m_rowMutex);
        // Returns early because an empty list would give beginRemoveRows the range 0 to -1, which
        // is not valid.
        if (m_rows.isEmpty())
            return true;
        beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
        m_rows.clear();
        endRemoveRows();
        return true;
    } catch (const std::exception &e) {
        logException(e, "clear", __LINE__);
        return false;
    }
}

// Compares by position, not through rowsMatch. Rows A B C D with list A X C: the first three are
// compared, row 1 becomes X, D is removed from the end, and dataChanged covers row 1 alone.
void ResultsListModel::updateList(const QVector<Result> &list)
{
    int first = -1;
    int last = -1;
    try {
        QMutexLocker locker(&m_rowMutex);
        const int common = std::min(list.size(), m_rows.size());
        for (int i = 0; i < common; ++i) {
            if (list.at(i) == m_rows.at(i))
                continue;
            m_rows[i] = list.at(i);
            // Only the outer bounds are kept, so unchanged rows between two replaced ones are
            // reported along with them. Both bounds lie below the shorter size and stay valid
            // after the rows are trimmed.
            if (first < 0)
                first = i;
            last = i;
        }
        for (int i = common; i < list.size(); ++i) {
            beginInsertRows(QModelIndex(), i, i);
            m_rows.append(list.at(i));
            endInsertRows();
        }
        while (m_rows.size() > list.size()) {
            const int end = m_rows.size() - 1;
            beginRemoveRows(QModelIndex(), end, end);
            m_rows.removeLast();
            endRemoveRows();
        }
    } catch (const std::exception &e) {
        logException(e, "updateList", __LINE__);
    }
    if (first >= 0 && !m_suppressNotifications)
        emit dataChanged(index(first), index(last));
}

// A caller on another thread must not hold m_rowMutex here: it waits for the model's thread, which
// may itself be waiting for that mutex.
void ResultsListModel::onModelThread(const std::function<void()> &call)
{
    runOnThreadOf(this, call);
}

void ResultsListModel::copy(const QVector<Result> &list)
{
    try {
        onModelThread([this, list] { updateList(list); });
    } catch (const std::exception &e) {
        logException(e, "copy", __LINE__);
    }
}

// --- rows from the events

void ResultsListModel::addFromEvent(const EntityPtr<Event> &event)
{
    if (!event || (event->getFlag() & EventBits::ANN_FLAG) || !m_race || !m_race->eventsModel)
        return;
    EventsListModelEx &events = *m_race->eventsModel;
    Result row;
    // Fills row for this event; false means the event yields no result and the list stays as it
    // is.
    if (!events.calcEventTimes(QVariant(), 0, 0, 0, event, true, row, nullptr, boost::none, 0, true, true))
        return;
    bool found = false;
    {
        QMutexLocker locker(&m_rowMutex);
        for (const Result &existing : qAsConst(m_rows)) {
            if (existing.BibNumber != quint32(event->getBibNumber()) || existing.Run != quint32(event->getRun()))
                continue;
            found = true;
            // An event on a lower channel than the existing row must not take its place, yet may
            // change its times. With a row on channel 3 and an event on channel 1, row is computed
            // again for channel 3 from the existing row's own event.
            if (quint32(event->getLogicalChannel()) < existing.LogicalChannel)
                events.calcEventTimes(QVariant(), existing.BibNumber, existing.Run, existing.LogicalChannel,
                                      existing.event, true, row, nullptr, boost::none, 0, true, true);
            break;
        }
    }
    // The lock is released by now, as onModelThread requires. Because the rows may have changed
    // since, update() searches again, and it appends when the new row matches none, for instance
    // when it comes from a different event of the same bib and run.
    if (found)
        onModelThread([this, row] { update(row); });
    else
        onModelThread([this, row] { add(row); });
}

// The rows are computed on the calling thread without the row mutex; only their installation runs
// on the model's thread. With reset the views get a model reset, otherwise a single insertion
// covering all rows.
void ResultsListModel::resetModel(bool reset)
{
    clear();
    QVector<Result> rows;
    if (m_race && m_race->eventsModel)
        rows = rowsFromEvents(*m_race->eventsModel);
    // Capturing rows by reference is sound only because the call returns after the lambda has
    // finished; a call that did not wait would leave it with a dead local.
    onModelThread([this, &rows, reset] {
        QMutexLocker locker(&m_rowMutex);
        if (reset)
            beginResetModel();
        else if (!rows.isEmpty())
            beginInsertRows(QModelIndex(), 0, rows.size() - 1);
        // rows is emptied by the move, so the check after it must look at m_rows to pair the end
        // notification with its begin.
        m_rows = std::move(rows);
        if (reset)
            endResetModel();
        else if (!m_rows.isEmpty())
            endInsertRows();
    });
}

// addFromEvent over every event from the last to the first, into a list of
// its own: the first row of a bib and run and the row of an event are looked
// up, not walked, so the rebuild grows with the events, not with their square.
QVector<Result> ResultsListModel::rowsFromEvents(EventsListModelEx &events) const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const bool swimming = program && program->runsHeatsOfLanes();
    QVector<Result> rows;
    rows.reserve(events.rowCount());
    QHash<QPair<quint32, quint32>, int> firstOfBibRun;
    QHash<QString, int> firstOfKey;
    QHash<const Event *, int> firstOfEvent;
    // Rows match by key while every row has one, by event while every row
    // has its event and none a key; otherwise the rows are walked.
    bool allKeyed = true;
    // Both start true for the empty list, where either lookup finds nothing. The first appended
    // row settles at least one of them: a valid key clears byEvent, a missing key clears allKeyed.
    bool byEvent = true;
    // Must give the same answer as walking the rows with rowsMatch, including the first match
    // among several; the two lookups are shortcuts for cases where a single test of rowsMatch
    // decides for every row.
    const auto matchingRow = [&](const Result &given) {
        if (allKeyed && given.idEvent.isValid())
            return firstOfKey.value(given.idEvent.toString(), -1);
        if (byEvent && given.event)
            return firstOfEvent.value(given.event.get(), -1);
        for (int i = 0; i < rows.size(); ++i) {
            if (rowsMatch(given, rows.at(i), swimming))
                return i;
        }
        return -1;
    };
    // The event each row's times were computed from.
    QVector<EntityPtr<Event>> sourceOf;
    sourceOf.reserve(events.rowCount());
    const auto append = [&](Result &row, const EntityPtr<Event> &source) {
        const QPair<quint32, quint32> bibRun{row.BibNumber, row.Run};
        const int at = rows.size();
        // Keeps the lowest index, as addFromEvent stops at the first row of a bib and run: if rows
        // 0 and 4 share both, the entry stays 0.
        if (!firstOfBibRun.contains(bibRun))
            firstOfBibRun.insert(bibRun, at);
        if (row.idEvent.isValid()) {
            byEvent = false;
            const QString key = row.idEvent.toString();
            if (allKeyed && !firstOfKey.contains(key))
                firstOfKey.insert(key, at);
        } else {
            allKeyed = false;
        }
        if (!row.event)
            byEvent = false;
        else if (byEvent && !firstOfEvent.contains(row.event.get()))
            firstOfEvent.insert(row.event.get(), at);
        // Comes last because the move empties row, whose keys and event are read above. sourceOf
        // grows in step, so both vectors share their indexes.
        rows.append(std::move(row));
        sourceOf.append(source);
    };
    // Going backwards, a later event usually makes the row first. With channel 1 followed by
    // channel 3 for one bib and run, channel 3 creates the row, and channel 1, being lower, only
    // renews it.
    for (EntityPtr<Event> event = events.getLast(); event; event = events.move(event, -1)) {
        if (event->getFlag() & EventBits::ANN_FLAG)
            continue;
        Result row;
        if (!events.calcEventTimes(QVariant(), 0, 0, 0, event, true, row, nullptr, boost::none, 0, true, true))
            continue;
        const auto found = firstOfBibRun.constFind({quint32(event->getBibNumber()), quint32(event->getRun())});
        if (found == firstOfBibRun.constEnd()) {
            append(row, event);
            continue;
        }
        const Result &existing = rows.at(*found);
        EntityPtr<Event> source = event;
        if (quint32(event->getLogicalChannel()) < existing.LogicalChannel) {
            // The list does not change during the rebuild: when the existing
            // row was computed from its own event, computing it again gives
            // the row itself.
            if (existing.event && existing.event == sourceOf.at(*found))
                row = existing;
            else
                events.calcEventTimes(QVariant(), existing.BibNumber, existing.Run, existing.LogicalChannel,
                                      existing.event, true, row, nullptr, boost::none, 0, true, true);
            // Copied while existing still refers to the unchanged row; the append or replacement
            // below may alter what it refers to.
            source = existing.event;
        }
        const int i = matchingRow(row);
        if (i < 0) {
            append(row, source);
        } else {
            rows[i] = std::move(row);
            sourceOf[i] = source;
        }
    }
    return rows;
}

// Builds a probe holding just the fields rowsMatch reads, so the row is found by key, event or bib
// data, whichever applies. Nothing happens when no row matches, and an exception from remove()
// reaches the caller.
void ResultsListModel::removeByEvent(const EntityPtr<Event> &event)
{
    if (!event)
        return;
    Result row;
    row.idEvent = event->getidEvent();
    row.BibNumber = int(event->getBibNumber());
    row.Run = int(event->getRun());
    row.LogicalChannel = int(event->getLogicalChannel());
    row.Aux = event->getAux();
    row.event = event;
    remove(row);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
