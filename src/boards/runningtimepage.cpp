/*
 * Decides whether a running-time page may draw and supplies the times it shows. A page hands its
 * gate bits to gateOpen, which tests them against the race's flags, the software timers and the
 * swimming heat, and reads its time only if the gate is open. For two-lane programs, trackTimes
 * joins both steps, with one gate per track. The functions keep no state of their own and read the
 * board and its race data source at each call.
 */
#include "boards/runningtimepage.h"
#include "boards/boardprogram.h"

#include "app/timersoftware.h"
#include "boards/availabledisplayboards.h"
#include "boards/swimminglanes.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace RunningTimePage {

namespace {

// Whether a software timer is idle: stopped, not counting down.
bool timerIdle(const AvailableDisplayboards &board, int index)
{
    const TimerSoftware *timer = board.softwareTimer(index);
    // A timer that does not exist counts as idle, so it cannot hold a page back.
    return !timer || !timer->isRunning();
}

// The board right after the ranked swimmers of the heat, while a lane of
// the heat is still in the water and that lane is not left out.
bool isFirstFreeRow(AvailableDisplayboards &board, BoardDataSource *race, uint boardIndex)
{
    // Board indexes start at 0, so the number of ranked swimmers is itself the index of the next
    // board: with 3 ranked, only board 3 passes. Without rankings that is board 0.
    const int ranked = race->hasRankings() ? race->rankingRowCount() : 0;
    if (int(boardIndex) != ranked)
        return false;
    const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
    // Without swimming heats, the position alone decides.
    if (!swimming)
        return true;
    if (swimming->raceLaneCount() <= ranked)
        return false;
    const int heat = board.boardState(boardIndex).run;
    const int lane = ranked;
    const boost::optional<SwimmingHeats::HeatLanes> lanes = SwimmingLanes::lanesOfRun(swimming, heat);
    // The ranked count serves as the lane index here too. An unknown heat or an index past its
    // lanes leaves the row free; only a lane found with bit 8192 set closes it.
    return !lanes || lane >= int(lanes->size()) || !(lanes->at(std::size_t(lane)).flags & 8192);
}

} // namespace

// The bits add up: each condition whose bit is set must hold, and a gate of 0 asks only for race
// data. Pages rely on that last point and use boardData() without a further null check once the
// gate is open.
bool gateOpen(AvailableDisplayboards &board, uint boardIndex, uint gate)
{
    BoardDataSource *race = board.boardData();
    if (!race)
        return false;
    if ((gate & FLAG_1) && !race->runningTimeFlag(0))
        return false;
    if ((gate & FLAG_2) && !race->runningTimeFlag(1))
        return false;
    if ((gate & GROUP_FLAG) && !race->runningTimeFlag(board.boardState(boardIndex).boardGroup == 1 ? 1 : 0))
        return false;
    const BoardProgram &answers = BoardProgram::of(race->programType());
    if ((gate & TIMER_0) && !timerIdle(board, 0))
        return false;
    // In a program without two tracks this bit has no effect, even while timer 0 counts.
    if ((gate & TIMER_0_TWO_LANE) && answers.racesTwoTracks() && !timerIdle(board, 0))
        return false;
    if ((gate & TIMER_10) && !timerIdle(board, 10))
        return false;
    if ((gate & TIMER_11) && !timerIdle(board, 11))
        return false;
    if ((gate & SWIM_ARRIVAL) && board.stopAfterFirstArrival && answers.showsLanes()) {
        const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
        if (SwimmingLanes::hasFirstArrival(swimming))
            return false;
    }
    if ((gate & FIRST_FREE_ROW) && !isFirstFreeRow(board, race, boardIndex))
        return false;
    return true;
}

Time timeOf(AvailableDisplayboards &board, uint boardIndex)
{
    // The fields start with their defaults and are passed by address, so one that the call leaves
    // unwritten keeps its default, such as running being true.
    Time t;
    board.runningTimeRefresh().currentRunningTime(boardIndex, &t.time, &t.extra, nullptr, &t.kind, &t.mark, &t.running,
                                                  true, &t.onlySeconds);
    return t;
}

std::array<boost::optional<qint64>, 2> trackTimes(AvailableDisplayboards &board, uint boardIndex,
                                                  const std::array<uint, 2> &gates)
{
    std::array<boost::optional<qint64>, 2> times;
    BoardDataSource *race = board.boardData();
    const std::shared_ptr<TwoLanes> dual = FunctionDisplayboard::twoLaneProgram(race);
    if (!dual)
        return times;
    // Read once before the loop, so both tracks are measured against the same moment. With the
    // clock at 1000, a delay of 20 and a start at 700, the track shows 280.
    const qint64 now = DateTime::getDateTime() - board.tickDelay;
    for (std::size_t lane = 0; lane < times.size(); ++lane) {
        // A shut gate or a missing start leaves this track empty without touching the other, so
        // callers must test each entry.
        if (!gateOpen(board, boardIndex, gates[lane]))
            continue;
        const Entities::EntityPtr<Entities::Event> start = dual->laneStart(int(lane));
        if (start && start->getTicks())
            times[lane] = now - *start->getTicks();
    }
    return times;
}

bool hundredths(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    return race && race->timePrecision() == Vek3Enum::TIME_PRECISION_CEN;
}

} // namespace RunningTimePage
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
