// HandleEvents: what a timing input changes of the running times: the race's
// track flags and the lanes' software timers that restart a running time on
// the boards, and the running-time outputs of the serial link's ports.

#include "intake/handleeventsdispatch.h"

#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/dualtimeritem.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/dualtimeritemslistmodelex.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/datetime.h"

#include <QVector>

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
// Worker states: the simple stopwatch stopped; the parallel slalom and the
// simple stopwatch armed.
constexpr int STOPWATCH_STOPPED = 2;
constexpr int STOPWATCH_ARMED = 1;
constexpr int SINGLE_START_LAP_MODE_WITH_NUMBER = 1;
// Show-jumping statuses of a horse on course, and the stopwatch's
// configurations that count down.
constexpr int HORSE_RUNNING = 10;
constexpr int HORSE_RUNNING_1 = 11;
constexpr int HORSE_RUNNING_2 = 12;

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

int typedStopNumber(const PrgSingleStart *program)
{
    return program && program->stopThread ? int(program->stopThread->stopNumber) : 0;
}

// The bibs and run whose start or stop the serial outputs may be waiting for.
struct Candidates
{
    QVector<int> bibs;
    int run = 0;
};

} // namespace

bool HandleEvents::refreshStopRunningTime(Dispatch &d)
{
    RunningRace &race = *d.race;
    if (race.isDualTimer())
        return applyDualTimerLaneRule(d, true);
    if (race.isParallelSlalom()) {
        if (const PrgParallelSlalom *slalom = d.parallelSlalom())
            restartLaneRunningTime(d, *slalom, LANE_A);
        return true;
    }
    if (race.isSwimming() || (race.isShowJumping() && d.bib() != 0))
        return true;
    race.trackFlags[0] = false;
    const PrgSimpleStopwatch *stopwatch = d.simpleStopwatch();
    const bool stopwatchStopped = stopwatch && stopwatch->worker && stopwatch->worker->state == STOPWATCH_STOPPED;
    if (!stopwatchStopped && !race.isPcOnline() && boardShowsNoneOr(race, typedStopNumber(d.singleStart())))
        race.trackFlags[1] = false;
    return true;
}

bool HandleEvents::refreshLapRunningTime(Dispatch &d)
{
    RunningRace &race = *d.race;
    const int channel = d.logicalChannel;
    if (race.isParallelSlalom()) {
        const PrgParallelSlalom *slalom = d.parallelSlalom();
        if (slalom && channel == Vek3Enum::QLAP2)
            restartLaneRunningTime(d, *slalom, LANE_B);
        return true;
    }
    if (race.isDualTimer())
        return channel != Vek3Enum::QLAP2 || applyDualTimerLaneRule(d, false);
    if (const PrgSingleStart *program = d.singleStart()) {
        const bool lapTyped = program->lapThread && program->lapThread->typedNumber != 0;
        if (!(program->lapMode == SINGLE_START_LAP_MODE_WITH_NUMBER && lapTyped)
            && boardShowsNoneOr(race, typedStopNumber(program)))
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
    RunningRace &race = *d.race;
    if (const PrgShowJumping *showJumping = d.showJumping()) {
        const int status = showJumping->status;
        if (((status == HORSE_RUNNING || status == HORSE_RUNNING_2) && showJumping->countdownValue1 == 0)
            || (status == HORSE_RUNNING_1 && showJumping->countdownValue2 == 0))
            clearTrack(race, LANE_A);
        return;
    }
    const PrgSimpleStopwatch *stopwatch = d.simpleStopwatch();
    const int configuration = stopwatch ? int(stopwatch->configuration) : 0;
    if (stopwatch && (configuration == 1 || configuration == 2) && stopwatch->worker
        && stopwatch->worker->state == STOPWATCH_ARMED)
        clearTrack(race, LANE_A);
}

bool HandleEvents::applyDualTimerLaneRule(Dispatch &d, bool fromStopQueue)
{
    const PrgDualTimer *dualTimer = d.dualTimer();
    const DualTimerItemsListModelEx *queue = dualTimer ? (fromStopQueue ? dualTimer->listBeforeDown : dualTimer->listBeforeUp)
                                                       : nullptr;
    if (!queue || d.application->softwareTimer(DUAL_TIMER_QUEUE_TIMER).isRunning())
        return true;
    const auto item = queue->get(0);
    const qint64 lane = item ? item->getItemIndex() : -1;
    if (lane < 0 || lane >= DUAL_TIMER_LANES)
        return true;
    // With half turns, lanes A and C are held at their stop and B and D at
    // their lap, or the other way round after a change of track.
    const bool secondLaneOfPair = lane % 2 == 1;
    const bool held = dualTimer->isHandleHalfTurn
        && dualTimer->isChangeTrackAfterStart == (secondLaneOfPair == fromStopQueue);
    if (held)
        return false;
    restartLaneRunningTime(d, *dualTimer, int(lane));
    return true;
}

void HandleEvents::restartLaneRunningTime(Dispatch &d, const PrgBaseDual &program, int lane)
{
    clearTrack(*d.race, lane);
    if (program.getLaneRunningTimeRestart(lane) != 1)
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
    Candidates candidates;
    if (const PrgSingleStart *program = d.singleStart()) {
        const StopThread *stop = program->stopThread;
        if (!stop)
            return;
        const bool isLap = channel == Vek3Enum::QLAP_GENERIC
            || (channel >= Vek3Enum::QLAP1 && channel <= Vek3Enum::QMAX_LAP_NUMBER);
        const bool lapWithNumber = program->lapMode == SINGLE_START_LAP_MODE_WITH_NUMBER && isLap;
        if (channel == Vek3Enum::QSTART) {
            const StartThread *start = program->startThread;
            candidates.bibs << (bib != 0 ? bib : (start ? int(start->startNumber) : 0));
            candidates.run = start ? int(start->startRun) : 0;
        } else if (channel == Vek3Enum::QSTOP || lapWithNumber) {
            candidates.bibs << (bib != 0 ? bib : int(stop->stopNumber));
            candidates.run = stop->stopRun;
        } else {
            return;
        }
    } else if (const PrgBaseDual *lanes = race.isDualTimer() ? static_cast<const PrgBaseDual *>(d.dualTimer())
                                                              : d.parallelSlalom()) {
        if (bib != 0)
            candidates.bibs << bib;
        else
            candidates.bibs << lanes->laneBibs[0] << lanes->laneBibs[1];
        candidates.run = int(race.currentRun());
    } else {
        return;
    }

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
