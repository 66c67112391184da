// Which lap an athlete rides next, which run comes next, which passage was
// the last and which events belong to a start group. They run on the
// caller's thread over the event slots as they stand (no lock), like the
// search they are built on; getNextLap asks the race file on the caller's
// connection.

#include "models/eventslistmodelex.h"

#include "biz/eventsbiz.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/groupslistmodelex.h"
#include "models/modelprogram.h"
#include "race/runningrace.h"

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {


// These masks are used as excludedFlags in the searches below. The SQ variant adds 0x200, so a
// disqualified athlete's passages drop out as well.
constexpr qint64 PASSAGE_EXCLUDED = ANN_FLAG | SPEED_BIT_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG; // 0x408030
constexpr qint64 PASSAGE_EXCLUDED_SQ = PASSAGE_EXCLUDED | SQ_FLAG; // 0x408230
// Differs from PASSAGE_EXCLUDED_SQ by 0x8200: races that keep marked events still count
// disqualified and skipped ones here.
constexpr qint64 PASSAGE_EXCLUDED_SJ = ANN_FLAG | SPEED_BIT_FLAG | SKIPPED_LAP_FLAG; // 0x400030
constexpr qint64 GROUP_EXCLUDED = ANN_FLAG | SQ_FLAG | FG_FLAG | EL_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG; // 0x40B220
constexpr qint64 GROUP_EXCLUDED_SJ = ANN_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG; // 0x408020
// Exactly the difference between the two group masks: 0x40B220 without 0x3200 is 0x408020.
// Clearing it from GROUP_EXCLUDED therefore gives GROUP_EXCLUDED_SJ.
constexpr qint64 OUT_OF_RACE = SQ_FLAG | FG_FLAG | EL_FLAG; // 0x3200

} // namespace

// The model's own groups come before those of the race. The result is null when neither is set, so
// callers must test it.
GroupsListModelEx *EventsListModelEx::groupsLookup() const
{
    if (groupsModel)
        return groupsModel;
    return m_race ? m_race->groupsModel : nullptr;
}

// Returns the highest stored lap plus one, or 1 when the athlete has none. NO_BIB_OR_RUN,
// NOT_RUNNING and LAP_PAST_LIMIT are answers too, so callers must test for them before using the
// value as a lap.
uint EventsListModelEx::getNextLap(uint bibNumber, uint run)
{
    if (bibNumber == 0 || run == 0)
        return NO_BIB_OR_RUN;
    // Asked before the laps are searched, so an athlete who is not running gets no lap number.
    // Races that take partner times, and a model without a race, go without this check.
    if (m_race && !ModelProgram::of(m_race).takesPartnerTimes()
        && !Biz::EventsBiz().isRunning(m_idRace, int(bibNumber), int(run), boost::none, m_race->isGroupMode(),
                                       searchForerunnerMode(), m_race->isGroupRunEnabled()))
        return NOT_RUNNING;
    const boost::optional<int> highest = getMaxLogicalChannel(int(bibNumber), int(run), PASSAGE_EXCLUDED, LAP_BIT_FLAG);
    if (!highest)
        return 1;
    // Widened to 64 bits so that adding one cannot wrap. A channel of -1 becomes 4294967295, then
    // 4294967296, and ends as past the limit instead of as lap 0.
    const quint64 next = quint64(quint32(*highest)) + 1;
    return next > Vek3Enum::QMAX_LAP_NUMBER ? LAP_PAST_LIMIT : uint(next);
}

// An event takes precedence over bibNumber and is searched on all channels, since logicalChannel
// is set only on the other path. With neither event nor bib number the default run is returned, or
// 1 when that is 0.
uint EventsListModelEx::getNextRun(uint bibNumber, uint defaultRun, const EventPtr &event, uint logicalChannel)
{
    EventInfo info;
    initSearch(info, false);
    info.excludedFlags = PASSAGE_EXCLUDED;
    if (event) {
        info.bibNumber = quint32(event->getBibNumber());
    } else if (bibNumber != 0) {
        info.bibNumber = bibNumber;
        info.logicalChannel = logicalChannel;
    } else {
        return defaultRun != 0 ? defaultRun : 1;
    }
    uint result = 1;
    for (EventPtr found = findNext(info, false); found;) {
        const quint64 run = quint64(found->getRun());
        // result stays one above the highest run seen, so gaps are not filled. Runs found in the
        // order 2, 5, 3 take it from 1 to 3 to 6, where it stays.
        if (run >= result) {
            // 0 tells the caller that no further run fits within the limit.
            if (run + 1 > Vek3Enum::QMAX_RUN_NUMBER)
                return 0;
            result = uint(run + 1);
        }
        // The search resumes one slot after the hit. Without this step findNext would return the
        // same event again, and a null slot marks the end of the list.
        info.current = move(found, 1);
        info.stop = getLast();
        if (!info.current)
            break;
        found = findNext(info, false);
    }
    return result;
}

// Walks over all matching events and keeps the one with the highest channel number, whatever their
// order in the list. A run of 0 finds nothing.
EventsListModelEx::EventPtr EventsListModelEx::highestPassage(uint bibNumber, uint run, qint64 requiredFlags,
                                                              qint64 excludedFlags, qint64 anyFlags) const
{
    if (run == 0)
        return EventPtr();
    const ModelProgram &answers = ModelProgram::of(m_race);
    EventInfo info;
    initSearch(info, false);
    info.bibNumber = bibNumber;
    info.run = run;
    info.requiredFlags = requiredFlags;
    info.anyFlags = anyFlags;
    info.excludedFlags = excludedFlags | (answers.keepsMarkedEvents() ? PASSAGE_EXCLUDED_SJ : PASSAGE_EXCLUDED_SQ);
    // A disqualified swimmer's passages still count.
    if (answers.racesHeats())
        info.excludedFlags &= ~SQ_FLAG;
    EventPtr best;
    quint32 bestChannel = 0;
    for (EventPtr found = findNext(info, false); found;) {
        const quint32 channel = quint32(found->getLogicalChannel());
        // QLAP_GENERIC is passed over so that its number cannot beat a real lap. Testing best for
        // null lets a first hit on channel 0 count, and on equal channels the earlier hit stays.
        if (channel != Vek3Enum::QLAP_GENERIC && (!best || channel > bestChannel)) {
            best = found;
            bestChannel = channel;
        }
        info.current = move(found, 1);
        info.stop = getLast();
        if (!info.current)
            break;
        found = findNext(info, false);
    }
    return best;
}

// Either a lap or a stop may be the last passage, so the two bits go in as alternatives;
// findLastLap instead requires the lap bit.
EventsListModelEx::EventPtr EventsListModelEx::findLastPassage(uint bibNumber, uint run, qint64 requiredFlags,
                                                               qint64 excludedFlags)
{
    return highestPassage(bibNumber, run, requiredFlags, excludedFlags, LAP_BIT_FLAG | STOP_BIT_FLAG);
}

EventsListModelEx::EventPtr EventsListModelEx::findLastLap(uint bibNumber, uint run, qint64 requiredFlags,
                                                           qint64 excludedFlags)
{
    return highestPassage(bibNumber, run, requiredFlags | LAP_BIT_FLAG, excludedFlags, 0);
}

EventInfo EventsListModelEx::groupSearch(const QVariant &idEvent, uint bibNumber, uint run, qint64 requiredFlags,
                                         qint64 excludedFlags, bool outOfRaceCounts) const
{
    EventInfo info;
    initSearch(info, false);
    info.idEvent = idEvent;
    info.bibNumber = bibNumber;
    info.run = run;
    info.requiredFlags = requiredFlags;
    const bool keepsMarks = ModelProgram::of(m_race).keepsMarkedEvents();
    info.excludedFlags = excludedFlags | (keepsMarks ? GROUP_EXCLUDED_SJ : GROUP_EXCLUDED);
    // Done last, so it also lifts these bits when the caller's own excludedFlags contain them.
    if (outOfRaceCounts)
        info.excludedFlags &= ~OUT_OF_RACE;
    return info;
}

// Whether disqualified and similar passages count is asked of the race type here, while
// findLapInGroup lets them count in heats only. highestLap is handed on to findNextInGroup to be
// filled.
EventsListModelEx::EventPtr EventsListModelEx::findInGroup(const QVariant &idEvent, uint bibNumber, uint run,
                                                           qint64 requiredFlags, qint64 excludedFlags,
                                                           const boost::optional<uint> &group, uint *highestLap)
{
    if (run == 0)
        return EventPtr();
    const bool outOfRaceCounts = ModelProgram::of(m_race).countsOutOfRacePassages();
    return findNextInGroup(groupSearch(idEvent, bibNumber, run, requiredFlags, excludedFlags, outOfRaceCounts), group,
                           nullptr, highestLap);
}

EventsListModelEx::EventPtr EventsListModelEx::findLapInGroup(const QVariant &idEvent, uint bibNumber, uint run,
                                                              qint64 requiredFlags, qint64 excludedFlags,
                                                              const boost::optional<uint> &group)
{
    if (run == 0)
        return EventPtr();
    const bool swimming = ModelProgram::of(m_race).racesHeats();
    return findNextInGroup(groupSearch(idEvent, bibNumber, run, requiredFlags | LAP_BIT_FLAG, excludedFlags, swimming),
                           group, nullptr, nullptr);
}

// The reference times of a group-start race: groups that started together
// (the same start group) and have reached the same lap are ranked against
// the earliest last passage among them; any other group against its own
// last passage. A group without a last event keeps no time.
static void setGroupStartTimes(QVector<QSharedPointer<LapGroup>> &groups)
{
    for (const QSharedPointer<LapGroup> &group : groups) {
        if (!group->lastEvent || !group->lastEvent->getTicks())
            continue;
        group->time = *group->lastEvent->getTicks();
        if (!group->startGroup)
            continue;
        // Compares with the other groups' own passages, not with times already lowered, so the
        // order of the groups does not matter. Two groups of one start group, both on lap 5 with
        // passages at 1000 and 940, both get 940; a third on lap 4 keeps its own.
        for (const QSharedPointer<LapGroup> &other : groups) {
            if (!other->lastEvent || !other->lastEvent->getTicks() || other->startGroup != group->startGroup
                || other->highestLap != group->highestLap)
                continue;
            group->time = std::min(*group->time, *other->lastEvent->getTicks());
        }
    }
}

// Gives one entry for each group of the run, at the same position as the group's index. The last
// passages are collected first and the times set afterwards, because a group-start time depends on
// the other groups.
QVector<QSharedPointer<LapGroup>> EventsListModelEx::searchMaxLogicChForGroup(uint run, qint64 requiredFlags,
                                                                            qint64 excludedFlags)
{
    QVector<QSharedPointer<LapGroup>> groups;
    GroupsListModelEx *groupsModel = groupsLookup();
    if (!groupsModel)
        return groups;
    try {
        // Indexes run from 0 and the first one that does not exist ends the loop, so the groups of
        // a run must be numbered without gaps.
        for (uint index = 0; groupsModel->exist(run, index); ++index) {
            auto group = QSharedPointer<LapGroup>::create();
            EventInfo info;
            initSearch(info, false);
            info.run = run;
            info.requiredFlags = requiredFlags;
            info.excludedFlags = excludedFlags | GROUP_EXCLUDED;
            uint highestLap = 0;
            if (const EventPtr last = findNextInGroup(info, index, nullptr, &highestLap)) {
                group->lastEvent = last;
                group->highestLap = highestLap;
                group->logicalChannel = uint(last->getLogicalChannel());
                // The start is looked up for the athlete who made the group's last passage. The
                // bib number of that start event is taken as the start group.
                group->startEvent = findStart(QVariant(), int(last->getBibNumber()), int(last->getRun()), EventPtr(),
                                              false, false);
                if (group->startEvent)
                    group->startGroup = uint(group->startEvent->getBibNumber());
            }
            // A group without a passage is added as well; leaving it out would shift the later
            // groups to wrong positions.
            groups.append(group);
        }
        if (ModelProgram::of(m_race).startsInGroups()) {
            setGroupStartTimes(groups);
        } else {
            for (const QSharedPointer<LapGroup> &group : groups) {
                if (group->lastEvent)
                    group->time = group->lastEvent->getTicks().value();
            }
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(),
                                           "Wenlo::Vek3::UI::EventsListModelEx::searchMaxLogicChForGroup", __FILE__,
                                           __LINE__);
    }
    return groups;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
