// The base time of a bib in a run: the result of its earlier counted runs,
// or of its N best runs, and the two-lane status of those runs.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "entities/wenloexception.h"
#include "models/bestrunorder.h"
#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Runs from 100 up are second-phase runs in calcBaseTime, which subtracts 99 to get the run they
// build on: run 100 reads run 1, run 101 reads run 2.
constexpr qint64 SECOND_PHASE_RUNS = 100;
constexpr qint64 SHOW_JUMPING_EXCLUDED = SKIPPED_FLAG | ANN_FLAG; // 32800
constexpr qint64 TWO_LANE_EXCLUDED = SKIPPED_FLAG | NP_FLAG | ANN_FLAG; // 32928
// Contains both masks above. It applies when the program neither keeps marked events nor races two
// lanes, so a marked run is then passed over by the search instead of being judged in the loop.
constexpr qint64 BASE_EXCLUDED =
    SKIPPED_LAP_FLAG | SKIPPED_FLAG | EL_FLAG | FG_FLAG | SQ_FLAG | NA_FLAG | NP_FLAG | ANN_FLAG; // 4240288
constexpr qint64 MARKED_START = EL_FLAG | FG_FLAG | SQ_FLAG | NP_FLAG; // 12928
constexpr qint64 TWO_LANE_OUT = NP_FLAG | NA_FLAG | SQ_FLAG | EL_FLAG; // 9088
constexpr double TICKS_PER_SECOND = 50000.0;

// Later tests overwrite earlier ones, so flags holding both NP_FLAG and EL_FLAG give EL_FLAG.
// Flags with none of the four leave status alone: a mark from run 1 survives an unmarked run 2,
// but a mark in run 2 replaces it.
void updateStatus(qint64 flags, qint64 &status)
{
    if (flags & NP_FLAG)
        status = NP_FLAG;
    if (flags & NA_FLAG)
        status = NA_FLAG;
    if (flags & SQ_FLAG)
        status = SQ_FLAG;
    if (flags & EL_FLAG)
        status = EL_FLAG;
}

} // namespace

// The caller must first put the start into info.current and its run into info.run. On success
// info.current moves to the finish, so the search for the next run goes on from there; on failure
// it stays at the start and the caller has to reset it.
EventsListModelEx::EventPtr EventsListModelEx::findFinish(EventInfo &info, bool rankedLastLaps) const
{
    info.stop = getLast();
    EventPtr finish;
    if (rankedLastLaps) {
        finish = findNextInGroup(info, boost::none, nullptr, nullptr);
    } else {
        info.logicalChannel = Vek3Enum::QSTOP;
        finish = findNext(info, true);
    }
    if (finish)
        info.current = finish;
    return finish;
}

// Returns 0 when there is no result, otherwise 1 or, with two lanes, the status flag of the runs.
// A nonzero return does not prove that baseTime is set: too few best runs give none together with
// a nonzero value. After an exception baseTime may still hold what the caller put there, so test
// the return value as well.
qint64 EventsListModelEx::calcBaseTime(int bibNumber, uint run, const EventPtr &event,
                                       const boost::optional<int> &bestRuns, boost::optional<qint64> &baseTime,
                                       double *penaltySum, int *bestRun)
{
    try {
        if (!m_race) {
            baseTime = boost::none;
            return 0;
        }
        const ModelProgram &answers = ModelProgram::of(m_race);
        const bool twoLane = answers.racesTwoTracks();
        const bool best = bestRuns && *bestRuns != 0;
        EventInfo info;
        initSearch(info, false);
        // Keeping marked events takes precedence over two lanes. The two-lane mask leaves out
        // NA_FLAG, SQ_FLAG and EL_FLAG, so such finishes can still be found and charged a fixed
        // time in the loop.
        info.excludedFlags =
            answers.keepsMarkedEvents() ? SHOW_JUMPING_EXCLUDED : (twoLane ? TWO_LANE_EXCLUDED : BASE_EXCLUDED);
        // Best-runs mode has to see marked runs in order to skip them itself, by the start's flags
        // and then by the finish's.
        if (best)
            info.excludedFlags &= ~MARKED_RUN;
        // An event overrides the bib and run passed in; those count only without one.
        if (event) {
            bibNumber = int(event->getBibNumber());
            run = uint(event->getRun());
        }
        if (bibNumber == 0 || run == 0) {
            baseTime = boost::none;
            return 0;
        }
        if (startingListModel)
            bibNumber = startingListModel->getOldBibNumberRiduzorev(bibNumber, int(run));
        // The lookup above may have turned a valid bib into 0, hence the second test.
        if (bibNumber == 0) {
            baseTime = boost::none;
            return 0;
        }
        info.bibNumber = quint32(bibNumber);
        // The run asked for no longer limits the search here: best runs are picked from all runs
        // of the bib, later ones included.
        if (best)
            run = uint(getMaxRunFromDatabase(bibNumber));
        // The early returns above leave the caller's sum as it was.
        if (penaltySum)
            *penaltySum = 0;

        const ProgramHold program = m_race->program();
        const bool penaltyInTime =
            program && program->timesSingleStarts() && m_race->penaltyMode() == Vek3Enum::PENALTY_MODE_TIME;
        const bool rankedLastLaps = program && program->rankedLastLapsMode() != 0;
        qint64 total = 0;
        qint64 status = 0;
        std::vector<BestRunItem> items;

        // A second-phase run takes its base from one single run. Without a start there the base
        // time is 0 and the result 1, but a start without a finish gives no base time.
        if (answers.runsInPhases() && !best && run >= SECOND_PHASE_RUNS) {
            info.run = run - 99;
            info.logicalChannel = Vek3Enum::QSTART;
            const EventPtr start = findNext(info, true);
            if (start) {
                info.current = start;
                info.stop = getLast();
                info.logicalChannel = Vek3Enum::QSTOP;
                const EventPtr finish = findNext(info, true);
                if (!finish) {
                    baseTime = boost::none;
                    return 0;
                }
                total = ticksDifference(finish, start) + start->getTimeCorrection().value_or(0);
                boost::optional<double> penalty;
                calcRunPenalty(finish, start, nullptr, &penalty, nullptr);
                // The penalty lengthens the time only if the start carries the automatic flag,
                // while penaltySum gets it in either case.
                if (hasSwimmingAutoFlag(start) && penalty)
                    total += Utils::secondsToTicks(penalty);
                if (penaltySum && penalty)
                    *penaltySum += *penalty;
            }
            baseTime = total;
            return 1;
        }

        const bool groupWalk = answers.startsInGroups();
        uint first = 1;
        if (!groupWalk) {
            if (best) {
                const EventPtr last = findLastMatch(info);
                if (last)
                    run = uint(last->getRun());
            }
            // With phases only the run just before counts: for run 5 the loop visits run 4 alone.
            // In best-runs mode the upper bound is included, so a last run of 4 gives runs 3 and
            // 4.
            if (answers.runsInPhases() && run > 1)
                first = run - 1;
        }
        // Without best runs the asked run itself is left out: run 3 adds up runs 1 and 2, and run
        // 1 adds nothing, which gives a base time of 0.
        for (uint r = first; best ? r <= run : r < run; ++r) {
            if (!m_race->getRunsForTotal(int(r)))
                continue;
            EventPtr start;
            if (groupWalk) {
                start = findStart(QVariant(), bibNumber, int(r), EventPtr(), true, true);
            } else {
                info.run = r;
                info.logicalChannel = Vek3Enum::QSTART;
                start = findNext(info, true);
            }
            const bool dropped = best && start && (start->getFlag() & MARKED_START);
            EventPtr finish;
            if (start && !dropped) {
                info.current = start;
                // The group branch has not set the run, so it is set here for both branches before
                // the finish is searched.
                info.run = r;
                finish = findFinish(info, rankedLastLaps);
            }
            if (!finish) {
                // One counted run without a finish voids the whole sum. Best-runs mode just passes
                // over it, and restarts the search at the first event because info.current may
                // still be at the unfinished start.
                if (!best) {
                    baseTime = boost::none;
                    return 0;
                }
                info.current = getFirst();
                continue;
            }
            qint64 runTime = ticksDifference(finish, start);
            if (penaltyInTime)
                runTime += qint64(m_race->penaltyFactorInTime() * pointsOf(bibNumber, int(finish->getRun()), 0));
            // In best-runs mode the correction rides with its run, so only
            // the chosen runs count it.
            runTime += finish->getTimeCorrection().value_or(0);
            boost::optional<double> penalty;
            if (best) {
                // A marked finish adds no item and so cannot be chosen, yet its flags still reach
                // the status below.
                if (!(finish->getFlag() & MARKED_RUN)) {
                    calcRunPenalty(finish, start, nullptr, &penalty, nullptr);
                    if (answers.judgesPenalties()) {
                        if (hasSwimmingAutoFlag(start) && penalty)
                            runTime += Utils::secondsToTicks(penalty);
                    } else if (penaltyInTime && penalty) {
                        // A penalty of 2.5 seconds becomes 125000 ticks.
                        runTime += qint64(Utils::round(*penalty * TICKS_PER_SECOND, 0));
                    }
                    // The penalty is stored with the run so that penaltySum later takes only those
                    // of the chosen runs.
                    items.push_back({runTime, int(r), penalty});
                }
            } else {
                calcRunPenalty(finish, start, nullptr, &penalty, nullptr);
                if (answers.judgesPenalties() && hasSwimmingAutoFlag(start) && penalty)
                    runTime += Utils::secondsToTicks(penalty);
                // A marked finish counts as a fixed ten or hundred days, and the measured time,
                // correction and penalties in runTime are dropped.
                if (twoLane && (finish->getFlag() & TWO_LANE_OUT))
                    total += (finish->getFlag() & HUNDRED_DAYS_FLAG) ? HUNDRED_DAYS : TEN_DAYS;
                else
                    total += runTime;
                if (penaltySum && penalty)
                    *penaltySum += *penalty;
            }
            updateStatus(finish->getFlag(), status);
        }

        if (best) {
            const Vek3Enum::PenaltyOrder order = m_race->penaltyOrder();
            std::sort(items.begin(), items.end(),
                      [order](const BestRunItem &a, const BestRunItem &b) { return bestRunBefore(a, b, order); });
            // Two usable runs when three are wanted give no base time; bestRun is then left unset
            // and penaltySum stays 0.
            if (int(items.size()) < *bestRuns) {
                baseTime = boost::none;
            } else {
                if (bestRun && !items.empty())
                    *bestRun = items.front().Run;
                for (int i = 0; i < *bestRuns; ++i) {
                    total += items[std::size_t(i)].Time;
                    if (penaltySum && items[std::size_t(i)].Penalty)
                        *penaltySum += *items[std::size_t(i)].Penalty;
                }
                baseTime = total;
            }
        } else {
            baseTime = total;
        }
        if (twoLane)
            return status != 0 ? status : 1;
        return best && items.empty() ? 0 : 1;
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::calcBaseTime",
                                           __FILE__, __LINE__);
        return 0;
    }
}

EventsListModelEx::EventPtr EventsListModelEx::findStartAndBaseTime(int bibNumber, int run, const EventPtr &event,
                                                                    boost::optional<qint64> *baseTime,
                                                                    bool groupStarts, bool riduzorevReference,
                                                                    boost::optional<uint> *group,
                                                                    const boost::optional<int> &bestRuns)
{
    const EventPtr start = findStart(QVariant(), bibNumber, run, event, groupStarts, riduzorevReference, group);
    // A forerunner's start leaves *baseTime untouched. A missing start does not stop the
    // calculation, which then uses the bib and run passed in.
    if (!baseTime || (start && (start->getFlag() & FORERUNNER_FLAG)))
        return start;
    // An explicit bestRuns outranks the race's own setting. With best runs in force no base time
    // is given here.
    const bool best = bestRuns ? *bestRuns != 0 : (m_race && m_race->bestTimeOfRuns() != 0);
    if (best)
        *baseTime = boost::none;
    else if (calcBaseTime(bibNumber, uint(run), start, bestRuns, *baseTime) == 0)
        *baseTime = boost::none;
    return start;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
