// HandleEvents: what a timing input changes of the running times: the race's
// track flags and the lanes' software timers that restart a running time on
// the boards, and the running-time outputs of the serial link's ports.

#include "intake/handleeventsdispatch.h"

#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "race/datetime.h"


#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace IntakeDispatch;

namespace {

constexpr int LANE_A = 0;
constexpr int LANE_B = 1;
constexpr int DUAL_TIMER_LANES = 4;
// The software timer of each lane's running time, lanes A to D, and the
// one the dual timer's queues are busy with.
constexpr std::array<int, DUAL_TIMER_LANES> LANE_TIMERS{11, 10, 13, 12};
constexpr int DUAL_TIMER_QUEUE_TIMER = 7;

void clearTrack(RunningRace &race, int lane)
{
    race.trackFlags[std::size_t(2 * lane)] = false;
    race.trackFlags[std::size_t(2 * lane + 1)] = false;
}

// Whether the board shows no athlete, or the one given.
bool boardShowsNoneOr(const RunningRace &race, int bib)
{
    const RunningDisplayboard *board = race.displayboard;
    if (!board)
        return true;
    const boost::optional<int> shown = board->shown.read([](const RunningDisplayboard::Shown &s) { return s.bib; });
    return !shown || *shown == 0 || (bib != 0 && *shown == bib);
}

int typedStopNumber(const ProgramHold &program)
{
    return program ? program->typedStopNumber() : 0;
}

} // namespace

bool HandleEvents::refreshStopRunningTime(Dispatch &d)
{
    RunningRace &race = *d.race;
    if (race.isDualTimer())
        return applyDualTimerLaneRule(d, true);
    if (race.isParallelSlalom()) {
        if (d.program)
            restartLaneRunningTime(d, LANE_A);
        return true;
    }
    if (race.isSwimming() || (race.isShowJumping() && d.bib() != 0))
        return true;
    race.trackFlags[0] = false;
    const bool keeps = d.program && d.program->keepsRunningTimeAtStop();
    if (!keeps && !race.isPcOnline() && boardShowsNoneOr(race, typedStopNumber(d.program)))
        race.trackFlags[1] = false;
    return true;
}

bool HandleEvents::refreshLapRunningTime(Dispatch &d)
{
    RunningRace &race = *d.race;
    const int channel = d.logicalChannel;
    if (race.isParallelSlalom()) {
        if (d.program && channel == Vek3Enum::QLAP2)
            restartLaneRunningTime(d, LANE_B);
        return true;
    }
    if (race.isDualTimer())
        return channel != Vek3Enum::QLAP2 || applyDualTimerLaneRule(d, false);
    if (race.isSingleGroupStart() && d.program) {
        if (!d.program->keepsRunningTimeAtLap() && boardShowsNoneOr(race, typedStopNumber(d.program)))
            race.trackFlags[1] = false;
        return true;
    }
    if (race.isPcOnline() || race.isSwimming())
        return true;
    if (race.isShowJumping() && (channel > Vek3Enum::QLAP2 || d.bib() != 0))
        return true;
    if (boardShowsNoneOr(race, 0))
        race.trackFlags[1] = false;
    return true;
}

void HandleEvents::refreshStartRunningTime(Dispatch &d)
{
    if (d.program && d.program->clearsRunningTimeAtStart())
        clearTrack(*d.race, LANE_A);
}

bool HandleEvents::applyDualTimerLaneRule(Dispatch &d, bool fromStopQueue)
{
    if (!d.program || d.application->softwareTimer(DUAL_TIMER_QUEUE_TIMER).isRunning())
        return true;
    const int lane = d.program->queuedLane(fromStopQueue);
    if (lane < 0 || lane >= DUAL_TIMER_LANES)
        return true;
    if (d.program->holdsLane(lane, fromStopQueue))
        return false;
    restartLaneRunningTime(d, lane);
    return true;
}

void HandleEvents::restartLaneRunningTime(Dispatch &d, int lane)
{
    clearTrack(*d.race, lane);
    if (!d.program->restartsLaneRunningTime(lane))
        return;
    const RunningDisplayboard *board = d.race->displayboard;
    TimerSoftware &timer = d.application->softwareTimer(LANE_TIMERS[std::size_t(lane)]);
    if (board && !timer.isRunning())
        timer.counter() = unsigned(board->refreshCount.load());
}

void HandleEvents::updateSerialRunningTime(Dispatch &d)
{
    Serial *serial = d.application->serial();
    if (!d.counted || !serial)
        return;
    const RunningRace &race = *d.race;
    const int channel = d.logicalChannel;
    const int bib = d.bib();
    const boost::optional<RunningTimeCandidates> found =
        d.program ? d.program->runningTimeCandidates(channel, bib, int(race.currentRun())) : boost::none;
    if (!found)
        return;
    const RunningTimeCandidates &candidates = *found;

    const qint64 ticks = d.event->getTicks_();
    boost::optional<qint64> startTime(ticks);
    if (race.isCronoCut())
        DateTime::roundOptionalTimeToPrecision(startTime);
    for (int port = 1; port <= Serial::RUNNING_TIME_PORTS; ++port) {
        bool sendNow = false;
        bool started = false;
        serial->serialOutDynamic(port).update([&](SerialOutDynamic &output) {
            const auto matches = [&](bool (SerialOutDynamic::*definition)(uint, int, uint) const, int wanted) {
                for (const int bib : candidates.bibs) {
                    if ((output.*definition)(uint(bib), wanted, uint(candidates.run)))
                        return true;
                }
                return false;
            };
            if ((output.state == Serial::ARMED || output.state == Serial::ARMED_AGAIN)
                && matches(&SerialOutDynamic::matchesStart, channel)) {
                output.startTime = startTime;
                if (output.finishTime) {
                    output.showRunning = false;
                    output.state = Serial::STOPPED;
                    sendNow = true;
                } else {
                    output.state = Serial::RUNNING;
                    output.showRunning = true;
                    sendNow = output.timeOffset && *output.timeOffset == 0;
                }
                started = true;
            } else if (output.state == Serial::WAITING_FOR_STOP
                       && (matches(&SerialOutDynamic::matchesStop, channel)
                           || (channel == Vek3Enum::QLAP_GENERIC && output.stopLogicalChannel
                               && matches(&SerialOutDynamic::matchesStop, *output.stopLogicalChannel)))) {
                output.finishTime = ticks;
                output.showRunning = false;
                // A generic lap is a split: the port keeps waiting for the stop.
                if (channel != Vek3Enum::QLAP_GENERIC) {
                    output.state = Serial::STOPPED;
                    sendNow = true;
                }
            }
        });
        if (sendNow)
            emit serial->serialOutDynamicAsync(port);
        if (started)
            serial->startSerialOutDynamic(port);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
