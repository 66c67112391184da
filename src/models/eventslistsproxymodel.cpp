/*
 * Decides which rows of the events model a list shows and forwards row edits to that model. A
 * property write that changes a value empties the uniqueness cache and, once the proxy is
 * complete, runs refilter, which has filterAcceptsRow called again for the rows. That goes through
 * acceptsUnique when one row per key is wanted, and otherwise straight to filterAcceptsRowEx plus
 * the string filter. Judging a row is const yet fills two mutable maps, m_uniqueCache and
 * m_onCourse, so the answer for a row can depend on rows judged before it.
 */
#include "models/eventslistsproxymodel.h"

#include "app/application.h"
#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QByteArray ROLE_RUN = QByteArrayLiteral("Run");
const QByteArray ROLE_LOGICAL_CHANNEL = QByteArrayLiteral("LogicalChannel");
const QByteArray ROLE_PHYSICAL_CHANNEL = QByteArrayLiteral("PhysicalChannel");
const QByteArray ROLE_BIB_NUMBER = QByteArrayLiteral("BibNumber");
const QByteArray ROLE_FLAG = QByteArrayLiteral("Flag");
const QByteArray ROLE_AUX = QByteArrayLiteral("Aux");
const QByteArray ROLE_AUX2 = QByteArrayLiteral("Aux2");
const QByteArray ROLE_TICKS = QByteArrayLiteral("Ticks");
const QByteArray ROLE_ROW_INDEX = QByteArrayLiteral("RowIndex");
// Show jumping stores the second phase of run n as run n + 99.
constexpr qint64 PHASE_OFFSET = 99;
// 32 and 32768 are ANN_FLAG and SKIPPED_FLAG of FlagType; together they make the mask 32800 used
// in the timeUnique key.
constexpr qint64 ANNULLED_OR_SKIPPED = 32 | 32768;

bool isTrue(const QVariant &value)
{
    // An unset property counts as false, so a uniqueness mode that was never written stays off.
    return value.isValid() && value.toBool();
}

bool logicalTypeAccepts(EventsListsProxyModel::LogicalType type, quint64 flag, qint64 channel)
{
    // The first four types test bits of the event's flag, the three after them test the channel
    // number alone.
    switch (type) {
    case EventsListsProxyModel::START_LOGICAL_TYPE:
        return flag & 1;
    case EventsListsProxyModel::LAP_LOGICAL_TYPE:
        return flag & 2;
    case EventsListsProxyModel::STOP_LOGICAL_TYPE:
        return flag & 4;
    case EventsListsProxyModel::NOT_START_LOGICAL_TYPE:
        // 6 is 2 | 4, so a lap or a stop event passes: flag 4 gives 4 and is accepted, flag 1
        // gives 0 and is rejected.
        return flag & 6;
    case EventsListsProxyModel::VINTAGE_CAR_TUBE_LOGICAL_TYPE:
        return channel % 2 == 0;
    case EventsListsProxyModel::VINTAGE_CAR_MANUAL_LOGICAL_TYPE:
        return channel % 2 == 1;
    case EventsListsProxyModel::START_LAP1_LOGICAL_TYPE:
        // A row without a channel reads as 0 and therefore passes too.
        return channel <= 1;
    default:
        return true;
    }
}

} // namespace

EventsListsProxyModel::EventsListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

EventsListsProxyModel::~EventsListsProxyModel() = default;

bool EventsListsProxyModel::write(QVariant &stored, const QVariant &value)
{
    // Validity is compared as well as the value, so going from unset to a value that compares
    // equal to it still counts as a change.
    if (stored == value && stored.isValid() == value.isValid())
        return false;
    stored = value;
    // Held keys were won under the old criteria. A holder that the new filter rejects would
    // otherwise go on blocking other rows with its key.
    m_uniqueCache.clear();
    // Before completion the value is only stored, so setting many properties at start does not
    // filter once for each of them.
    if (isComplete())
        refilter();
    return true;
}

// The signal follows write, so its listeners run after the rows have been filtered again, and an
// unchanged value emits nothing.
#define DRAVO_EVENTS_PROXY_SETTER(setter, member, signal)                                                              \
    void EventsListsProxyModel::setter(const QVariant &value)                                                          \
    {                                                                                                                  \
        if (write(member, value))                                                                                      \
            emit signal();                                                                                             \
    }

DRAVO_EVENTS_PROXY_SETTER(setRun, m_run, runChanged)
DRAVO_EVENTS_PROXY_SETTER(setLogicalChannel, m_logicalChannel, logicalChannelChanged)
DRAVO_EVENTS_PROXY_SETTER(setPhysicalChannel, m_physicalChannel, physicalChannelChanged)
DRAVO_EVENTS_PROXY_SETTER(setBibNumber, m_bibNumber, bibNumberChanged)
DRAVO_EVENTS_PROXY_SETTER(setAndFlag, m_andFlag, andFlagChanged)
DRAVO_EVENTS_PROXY_SETTER(setNandFlag, m_nandFlag, nandFlagChanged)
DRAVO_EVENTS_PROXY_SETTER(setOrFlag, m_orFlag, orFlagChanged)
DRAVO_EVENTS_PROXY_SETTER(setOrFlag2, m_orFlag2, orFlag2Changed)
DRAVO_EVENTS_PROXY_SETTER(setNorFlag, m_norFlag, norFlagChanged)
DRAVO_EVENTS_PROXY_SETTER(setAux, m_aux, auxChanged)
DRAVO_EVENTS_PROXY_SETTER(setAux2, m_aux2, aux2Changed)
DRAVO_EVENTS_PROXY_SETTER(setFromTicks, m_fromTicks, fromTicksChanged)
DRAVO_EVENTS_PROXY_SETTER(setToTicks, m_toTicks, toTicksChanged)
DRAVO_EVENTS_PROXY_SETTER(setLastEvents, m_lastEvents, lastEventsChanged)
DRAVO_EVENTS_PROXY_SETTER(setUnique, m_unique, uniqueChanged)
DRAVO_EVENTS_PROXY_SETTER(setTimeUnique, m_timeUnique, timeUniqueChanged)
DRAVO_EVENTS_PROXY_SETTER(setIsRunning, m_isRunning, isRunningChanged)

#undef DRAVO_EVENTS_PROXY_SETTER

void EventsListsProxyModel::setLogicalType(LogicalType value)
{
    // Repeats the steps of write by hand, because this member is an enum and write takes a
    // QVariant.
    if (m_logicalType == value)
        return;
    m_logicalType = value;
    m_uniqueCache.clear();
    if (isComplete())
        refilter();
    emit logicalTypeChanged();
}

void EventsListsProxyModel::setDiscardBibs(const QVariantList &value)
{
    if (m_discardBibs == value)
        return;
    m_discardBibs = value;
    m_uniqueCache.clear();
    if (isComplete())
        refilter();
    emit discardBibsChanged();
}

void EventsListsProxyModel::refreshFilter()
{
    m_uniqueCache.clear();
    refilter();
}

void EventsListsProxyModel::refilter()
{
    // The guard ends the pass in its destructor, so the flag and the remembered answers are
    // dropped even if filtering throws. Left set, they would serve stale on-course answers to rows
    // judged later.
    struct Pass
    {
        EventsListsProxyModel &proxy;
        explicit Pass(EventsListsProxyModel &p) : proxy(p) { proxy.m_refiltering = true; }
        ~Pass()
        {
            proxy.m_refiltering = false;
            proxy.m_onCourse.clear();
        }
    } pass(*this);
    invalidateFilter();
}

bool EventsListsProxyModel::isOnCourse(qint64 bib, qint64 run) const
{
    EventsListModelEx *model = events();
    if (!model)
        return false;
    // Outside a pass the model is asked directly, since an athlete may start or finish between two
    // calls.
    if (!m_refiltering)
        return model->isRunning(int(bib), int(run), boost::none);
    // Many events share a bib and run, so within a pass the model is asked once for each pair: ten
    // rows of bib 7 in run 1 cost one call.
    const auto key = std::make_pair(bib, run);
    const auto known = m_onCourse.find(key);
    if (known != m_onCourse.end())
        return known->second;
    const bool running = model->isRunning(int(bib), int(run), boost::none);
    m_onCourse.emplace(key, running);
    return running;
}

EventsListModelEx *EventsListsProxyModel::events() const
{
    // Gives null when there is no source model or it is of another type, which is why each caller
    // tests the result; the edit slots then answer false.
    return qobject_cast<EventsListModelEx *>(sourceModel());
}

bool EventsListsProxyModel::recoverySwimmingStartTimeFromListView(int row, int run)
{
    // Emptied before the edit, so rows judged while the model reports its change start from a
    // fresh cache. Emptying alone judges no row again.
    m_uniqueCache.clear();
    EventsListModelEx *model = events();
    return model && model->recoverySwimmingStartTimeFromListView(row, run);
}

bool EventsListsProxyModel::changeSwimmingStartRunFromListView(int row, int run)
{
    m_uniqueCache.clear();
    EventsListModelEx *model = events();
    return model && model->changeSwimmingStartRunFromListView(row, run);
}

bool EventsListsProxyModel::changeSwimmingStartTicksFromListView(int row, const QString &timeStr)
{
    m_uniqueCache.clear();
    EventsListModelEx *model = events();
    return model && model->changeSwimmingStartTicksFromListView(row, timeStr);
}

bool EventsListsProxyModel::changeSwimmingLaneFromListView(int row, const QString &lane)
{
    EventsListModelEx *model = events();
    return model && model->changeSwimmingLaneFromListView(row, lane);
}

bool EventsListsProxyModel::changeBibNumberFromListView(int row, const QString &bibNumber)
{
    // The bib is part of the unique key. If the row holding bib 5 became bib 7 with the cache
    // kept, it would still hold the key of bib 5 and shut out another row of that bib.
    m_uniqueCache.clear();
    EventsListModelEx *model = events();
    return model && model->changeBibNumberFromListView(row, bibNumber);
}

bool EventsListsProxyModel::changeNetTimeFromListView(int row, const QString &timeStr, const QString &dateStr)
{
    EventsListModelEx *model = events();
    return model && model->changeNetTimeFromListView(row, timeStr, dateStr);
}

bool EventsListsProxyModel::duplicateEventFromListView(int row)
{
    EventsListModelEx *model = events();
    return model && model->duplicateEvent(row);
}

bool EventsListsProxyModel::deleteFromListView(int row, bool ask)
{
    // The annulled bit belongs to the timeUnique key, and an annulled event may also stop passing
    // the flag masks, so old holders cannot be kept.
    m_uniqueCache.clear();
    EventsListModelEx *model = events();
    return model && model->annEventFromListView(row, ask);
}

bool EventsListsProxyModel::changeTicksFromListView(int row, const QString &timeStr, const QString &dateStr)
{
    EventsListModelEx *model = events();
    return model && model->changeTicksFromListView(row, timeStr, dateStr);
}

bool EventsListsProxyModel::changeLogicalChannelFromListView(int row, const QString &logicalChannel)
{
    // The channel is not in the key, but it decides whether a row passes the filters and so
    // whether it may hold a key.
    m_uniqueCache.clear();
    EventsListModelEx *model = events();
    return model && model->changeLogicalChannelFromListView(row, logicalChannel);
}

bool EventsListsProxyModel::changeRunFromListView(int row, const QString &run, const QString &phase)
{
    EventsListModelEx *model = events();
    return model && model->changeRunFromListView(row, run, phase);
}

bool EventsListsProxyModel::runMatches(qint64 rowRun) const
{
    const qint64 run = m_run.toLongLong();
    if (rowRun == run)
        return true;
    // The application, the race or the program may be absent; then only an exact match of the run
    // counts.
    const QSharedPointer<Application> application = applicationPointer;
    const QSharedPointer<RunningRace> race = application ? application->getRunningRace() : nullptr;
    const ProgramHold program = race ? race->program() : nullptr;
    if (!program || !program->showJumpingRun(int(run)))
        return false;
    // Works in both directions, so either phase selects both: filter 2 also accepts 101, and
    // filter 101 also accepts 2. Run 99 still counts as a first phase and pairs with 198.
    return rowRun == (run <= PHASE_OFFSET ? run + PHASE_OFFSET : run - PHASE_OFFSET);
}

bool EventsListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    const auto value = [&](const QByteArray &role) { return sourceValue(sourceRow, sourceParent, role); };
    // Run 0 means no run filter, just as an unset run does.
    if (isSet(m_run) && m_run.toLongLong() != 0 && !runMatches(value(ROLE_RUN).toLongLong()))
        return false;
    if (!passesFilter(m_logicalChannel, sourceRow, sourceParent, ROLE_LOGICAL_CHANNEL)
        || !passesFilter(m_physicalChannel, sourceRow, sourceParent, ROLE_PHYSICAL_CHANNEL)
        || !passesFilter(m_bibNumber, sourceRow, sourceParent, ROLE_BIB_NUMBER))
        return false;
    const quint32 flag = quint32(value(ROLE_FLAG).toLongLong());
    if (m_logicalType != ALL_LOGICAL_TYPE
        && !logicalTypeAccepts(m_logicalType, flag, value(ROLE_LOGICAL_CHANNEL).toLongLong()))
        return false;
    // An unset mask becomes 0, and a mask of 0 switches its test off.
    const auto mask = [](const QVariant &m) { return isSet(m) ? quint32(m.toLongLong()) : 0u; };
    // All bits of the mask must be present: with mask 5, flag 7 passes and flag 4 does not.
    if (const quint32 m = mask(m_andFlag); m && (flag & m) != m)
        return false;
    if (const quint32 m = mask(m_nandFlag); m && (flag & m))
        return false;
    // One common bit is enough: with mask 6, flag 2 passes and flag 1 does not. orFlag2 is a
    // second such group, and a row must satisfy both.
    if (const quint32 m = mask(m_orFlag); m && !(flag & m))
        return false;
    if (const quint32 m = mask(m_orFlag2); m && !(flag & m))
        return false;
    if (const quint32 m = mask(m_norFlag); m && (flag & m))
        return false;
    // Compared as whole numbers, so a row with no aux value counts as 0.
    if (isSet(m_aux) && value(ROLE_AUX).toLongLong() != m_aux.toLongLong())
        return false;
    if (isSet(m_aux2) && value(ROLE_AUX2).toLongLong() != m_aux2.toLongLong())
        return false;
    if (!m_discardBibs.isEmpty()) {
        const QVariant bib = value(ROLE_BIB_NUMBER);
        for (const QVariant &discarded : m_discardBibs)
            if (discarded == bib)
                return false;
    }
    // Both bounds are inclusive and either may be left open: from 1000 to 2000 keeps ticks 1000
    // and 2000 and drops 999 and 2001.
    if (isSet(m_fromTicks) || isSet(m_toTicks)) {
        const qint64 ticks = value(ROLE_TICKS).toLongLong();
        if (isSet(m_fromTicks) && ticks < m_fromTicks.toLongLong())
            return false;
        if (isSet(m_toTicks) && ticks > m_toTicks.toLongLong())
            return false;
    }
    // Counts rows of the source model, not rows that pass the other filters. With 10 rows and 3
    // wanted, those with RowIndex below 7 drop out, so fewer than 3 may remain visible.
    if (isSet(m_lastEvents)) {
        const qint64 count = sourceModel()->rowCount(sourceParent);
        const qint64 last = m_lastEvents.toLongLong();
        if (count > last && value(ROLE_ROW_INDEX).toLongLong() < count - last)
            return false;
    }
    if (isSet(m_isRunning)) {
        // Without an events model, isOnCourse answers false, which would match a filter of false;
        // this test rejects the row for either setting.
        if (!events())
            return false;
        if (isOnCourse(value(ROLE_BIB_NUMBER).toLongLong(), value(ROLE_RUN).toLongLong()) != m_isRunning.toBool())
            return false;
    }
    return true;
}

bool EventsListsProxyModel::acceptsUnique(int sourceRow, const QModelIndex &sourceParent, bool byTime) const
{
    const auto value = [&](const QByteArray &role) { return sourceValue(sourceRow, sourceParent, role); };
    const QVariant run = value(ROLE_RUN);
    const QVariant first = value(byTime ? ROLE_TICKS : ROLE_BIB_NUMBER);
    const QVariant flag = value(ROLE_FLAG);
    // A row whose key cannot be built is rejected instead of being grouped under zero.
    if (!isSet(run) || !isSet(first) || (byTime && !isSet(flag)))
        return false;
    // The filters come before the cache, so a row that is not shown never claims a key and hides
    // one that could be.
    if (!filterAcceptsRowEx(sourceRow, sourceParent) || !filterStringAcceptsRow(sourceRow, sourceParent))
        return false;
    // By time, annulled or skipped events are kept apart from valid ones: at equal ticks and run,
    // flags 1 and 5 both give 0 and share a key, while flag 33 gives 32 and gets its own.
    const UniqueKey key{first.toLongLong(), run.toLongLong(),
                        byTime ? (flag.toLongLong() & ANNULLED_OR_SKIPPED) : 0};
    const qint64 rowIndex = value(ROLE_ROW_INDEX).toLongLong();
    const auto held = m_uniqueCache.find(key);
    if (held == m_uniqueCache.end()) {
        m_uniqueCache.emplace(key, rowIndex);
        return true;
    }
    // The holder passes again when it is judged a second time; another row with the same key has a
    // different RowIndex and is rejected.
    return held->second == rowIndex;
}

bool EventsListsProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const bool byBib = isTrue(m_unique);
    // When both modes are on, one row per bib and run wins and timeUnique is ignored.
    const bool byTime = !byBib && isTrue(m_timeUnique);
    if (byBib || byTime) {
        try {
            return acceptsUnique(sourceRow, sourceParent, byTime);
        } catch (const std::exception &caught) {
            // If the handler returns, control falls through to the plain filters below, so the row
            // is judged without uniqueness.
            Exceptions::inlineExceptionHandler(
                caught.what(), "Wenlo::Vek3::UI::EventsListsProxyModel::filterAcceptsRow", __FILE__, __LINE__);
        }
    }
    return filterAcceptsRowEx(sourceRow, sourceParent) && filterStringAcceptsRow(sourceRow, sourceParent);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
