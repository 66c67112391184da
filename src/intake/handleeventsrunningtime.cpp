// HandleEvents: what a timing input changes of the running times: the race's
// track flags and the lanes' software timers that restart a running time on
// the boards, and the running-time outputs of the serial link's ports.

#include "intake/handleeventsdispatch.h"

#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "intake/intakeprogram.h"
#include "intake/runningtimeoutputs.h"
#include "race/datetime.h"
#include "race/lanetimers.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace IntakeDispatch;

namespace {

constexpr int LANE_A = 0;
constexpr int LANE_B = 1;
constexpr int DUAL_TIMER_LANES = LaneTimers::LANES;
// The software timer the dual timer's queues are busy with.
constexpr int DUAL_TIMER_QUEUE_TIMER = 7;

// Each lane owns two neighbouring flags: lane 0 has 0 and 1, lane 1 has 2 and 3.
void clearTrack(RunningRace &race, int lane)
{
    race.trackFlags[std::size_t(2 * lane)] = false;
    race.trackFlags[std::size_t(2 * lane + 1)] = false;
}

// Whether the board shows no athlete, or the one given.
bool boardShowsNoneOr(const RunningRace &race, int bib)
{
    const int shown = RunningTimeOutputs::installed().shownBib(race);
    // Bib 0 matches no shown athlete: with 12 on the board, bib 12 gives true, bib 0 and bib 15
    // give false.
    return shown == 0 || (bib != 0 && shown == bib);
}

// Without a program this is 0, so boardShowsNoneOr then holds only for an empty board.
int typedStopNumber(const ProgramHold &program)
{
    return program ? program->typedStopNumber() : 0;
}

} // namespace

// False comes only from the lane rule, when the program holds the lane; all other paths return
// true, whether or not a flag was cleared.
bool HandleEvents::refreshStopRunningTime(Dispatch &d)
{
    RunningRace &race = *d.race;
    const IntakeProgram &answers = IntakeProgram::of(&race);
    if (answers.racesTwoTracks() && answers.decidesTrackByLaps())
        return applyDualTimerLaneRule(d, true);
    if (answers.racesTwoTracks()) {
        // restartLaneRunningTime dereferences the program, so it must be there. Here a stop
        // restarts lane A, and QLAP2 restarts lane B in refreshLapRunningTime.
        if (d.program)
            restartLaneRunningTime(d, LANE_A);
        return true;
    }
    if (answers.leavesRunningTimesToProgram() || (answers.numberedPassagesKeepRunningTime() && d.bib() != 0))
        return true;
    // Flag 0 drops at every stop that gets this far; flag 1 also depends on the program and on
    // whom the board shows. With typed number 12 and athlete 15 shown, flag 1 stays.
    race.trackFlags[0] = false;
    const bool keeps = d.program && d.program->keepsRunningTimeAtStop();
    if (!keeps && !answers.leavesBoardRunningTime() && boardShowsNoneOr(race, typedStopNumber(d.program)))
        race.trackFlags[1] = false;
    return true;
}

bool HandleEvents::refreshLapRunningTime(Dispatch &d)
{
    RunningRace &race = *d.race;
    const int channel = d.logicalChannel;
    const IntakeProgram &answers = IntakeProgram::of(&race);
    // Only QLAP2 reaches the lane rule; other laps return true without asking it.
    if (answers.racesTwoTracks() && answers.decidesTrackByLaps())
        return channel != Vek3Enum::QLAP2 || applyDualTimerLaneRule(d, false);
    if (answers.racesTwoTracks()) {
        if (d.program && channel == Vek3Enum::QLAP2)
            restartLaneRunningTime(d, LANE_B);
        return true;
    }
    if (answers.leavesRunningTimesToProgram() || answers.leavesBoardRunningTime())
        return true;
    if (answers.numberedPassagesKeepRunningTime() && (channel > Vek3Enum::QLAP2 || d.bib() != 0))
        return true;
    // Unlike a stop, a lap leaves flag 0 alone and can clear only flag 1.
    const bool keeps = d.program && d.program->keepsRunningTimeAtLap();
    if (!keeps && boardShowsNoneOr(race, typedStopNumber(d.program)))
        race.trackFlags[1] = false;
    return true;
}

void HandleEvents::refreshStartRunningTime(Dispatch &d)
{
    if (d.program && d.program->clearsRunningTimeAtStart())
        clearTrack(*d.race, LANE_A);
}

// True also covers the cases where nothing is done: no program, the queue timer running, or no
// lane in range.
bool HandleEvents::applyDualTimerLaneRule(Dispatch &d, bool fromStopQueue)
{
    if (!d.program || d.application->softwareTimer(DUAL_TIMER_QUEUE_TIMER).isRunning())
        return true;
    const int lane = d.program->queuedLane(fromStopQueue);
    // Checked before the lane is used, as clearTrack indexes the flags with it unchecked.
    if (lane < 0 || lane >= DUAL_TIMER_LANES)
        return true;
    // Asked before the restart, so a held lane keeps its flags and its timer's counter.
    if (d.program->holdsLane(lane, fromStopQueue))
        return false;
    restartLaneRunningTime(d, lane);
    return true;
}

// The caller must have checked d.program. The flags are cleared even when the program then
// declines the restart.
void HandleEvents::restartLaneRunningTime(Dispatch &d, int lane)
{
    clearTrack(*d.race, lane);
    if (!d.program->restartsLaneRunningTime(lane))
        return;
    const boost::optional<int> refreshCount = RunningTimeOutputs::installed().refreshCount(*d.race);
    TimerSoftware *timer = LaneTimers::of(*d.application, lane);
    // A timer already running keeps its own count; only an idle one is given the refresh count.
    if (refreshCount && timer && !timer->isRunning())
        timer->counter() = unsigned(*refreshCount);
}

void HandleEvents::updateSerialRunningTime(Dispatch &d)
{
    RunningTimeOutputs &outputs = RunningTimeOutputs::installed();
    if (!d.counted || !outputs.hasPorts(*d.application))
        return;
    const RunningRace &race = *d.race;
    const boost::optional<RunningTimeCandidates> candidates =
        d.program ? d.program->runningTimeCandidates(d.logicalChannel, d.bib(), int(race.currentRun())) : boost::none;
    if (!candidates)
        return;
    RunningTimeOutputs::PortImpulse impulse;
    impulse.logicalChannel = d.logicalChannel;
    impulse.ticks = d.event->getTicks_();
    // A copy, so that the cut below changes startTicks alone and impulse.ticks keeps the event's
    // own value.
    impulse.startTicks = impulse.ticks;
    if (race.isCronoCut())
        DateTime::roundOptionalTimeToPrecision(impulse.startTicks);
    outputs.takeImpulse(*d.application, impulse, *candidates);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
