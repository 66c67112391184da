// The stopwatch's stop line: the run's laps up to the lap that becomes the
// stop, the stop, the next competitor after it, further arrivals, and the
// tail a lap and a stop share.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "boards/runningdisplayboard.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace StopwatchSteps;
using namespace EventBits;

} // namespace

// The status alone picks the path. Once storeStop() has set STOPPED_STATE the next impulse is a
// further arrival, and in PAUSE_STATE impulses are skipped until resumeRun() changes the status.
void SimpleStopwatchThread::stopLineImpulse()
{
    switch (getStatus()) {
    case SSEnum::RUNNING_STATE:
        if (isStopImpulse())
            storeStop();
        else
            storeLap();
        break;
    case SSEnum::STOPPED_STATE:
        furtherArrival();
        break;
    default:
        // Nobody running, or the clock held.
        skipTaken();
        break;
    }
}

// CRONO_IPPODROMI goes by the channel the impulse came with; other configurations count laps. With
// currentLapToBeStop at 3, an impulse after lap 1 is a lap (1 < 2), and one after lap 2 is the
// stop (2 >= 2).
bool SimpleStopwatchThread::isStopImpulse()
{
    if (prg->configuration == SSEnum::CRONO_IPPODROMI)
        return taken.event->getLogicalChannel() == STOP_CHANNEL;
    const qint64 lapToBeStop = prg->currentLapToBeStop;
    // Zero means that no lap becomes the stop, so every impulse counted here is stored as a lap.
    if (lapToBeStop == 0)
        return false;
    QMutexLocker lock(&eventMutex);
    if (!lastEvent)
        return lapToBeStop == 1;
    return lastEvent->getLogicalChannel() >= lapToBeStop - 1;
}

// Numbers and stores a lap of the current run, then leaves moving lastEvent, sending and printing
// to commonTail(). CRONO_IPPODROMI impulses keep the channel they arrived with.
void SimpleStopwatchThread::storeLap()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    if (prg->configuration != SSEnum::CRONO_IPPODROMI) {
        // Counting goes on from the last stored lap: after lap 4 this gives 5, and without a lap
        // it gives 1.
        const qint64 number = lapEvent ? lapEvent->getLogicalChannel() + 1 : 1;
        // Past the last lap number the valid last lap stays; the extra
        // impulse is kept as a skip.
        if (number > LAST_LAP) {
            skipTaken();
            return;
        }
        impulse->setLogicalChannel(number);
    }
    holdLapTimerAfter(impulse);
    // Cleared while the lap is put on the boards; commonTail() sets it again when it brings the
    // running time back.
    open->runningTimeFlags[1] = false;
    const EventPtr lap = events.storeEvent(int(currentBibNumber.load()), impulse, int(open->currentRun()), LAP_BIT_FLAG);
    taken.settled = true;
    // lapEvent is unchanged after a refused write, so the next impulse gets the same lap number.
    if (!lap)
        return;
    {
        QMutexLocker lock(&eventMutex);
        lapEvent = lap;
        latestEvent = lap;
    }
    resetBoardPage(0);
    showEventOnBoards(lap, false, lap->getAux());
    commonTail(boost::none);
}

// Stores the first arrival, then either pauses the clock or leaves it in STOPPED_STATE for more
// arrivals. The work ends in prepareNextCompetitor() or in commonTail(), not in both: each sends
// and prints the stop, so running both would do it twice.
void SimpleStopwatchThread::storeStop()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    // Aux holds the arrival number. This is the first; furtherArrival() numbers the later ones.
    impulse->setAux(qint64(1));
    impulse->setLogicalChannel(STOP_CHANNEL);
    const EventPtr stop = events.storeEvent(int(currentBibNumber.load()), impulse, int(open->currentRun()), STOP_BIT_FLAG);
    taken.settled = true;
    if (!stop)
        return;
    {
        QMutexLocker lock(&eventMutex);
        latestEvent = stop;
    }
    holdLapTimer(EventPtr());
    resetBoardPage(0);
    showEventOnBoards(stop, true, boost::none);

    boost::optional<Result> pausedRow;
    // Just the value 1 pauses the clock at this first stop. With 3 the status becomes
    // STOPPED_STATE, and furtherArrival() pauses at the third arrival.
    if (prg->stopTimeAfterArrival == 1) {
        open->runningTimeFlags[0] = false;
        open->runningTimeFlags[1] = false;
        setStatus(SSEnum::PAUSE_STATE);
        {
            QMutexLocker lock(&eventMutex);
            lastEvent = stop;
        }
        // The row is kept and handed to commonTail(), which does not work out times of its own
        // while paused.
        pausedRow = timesOf(events, stop);
        showResult(*pausedRow);
        if (prg->isPrintStartTime && prg->configuration == SSEnum::CRONO_IPPODROMI)
            printStored(stop, true);
        if (open->resultsModel)
            open->resultsModel->update(*pausedRow);
        emit prg->addedNewStop();
    } else {
        setStatus(SSEnum::STOPPED_STATE);
    }
    if (prg->isNewRaceAfterStop) {
        prepareNextCompetitor();
        return;
    }
    commonTail(pausedRow);
}

// Closes the run after its stop and sets up the next bib. latestEvent must already be the stored
// stop, since it is used without a null test.
void SimpleStopwatchThread::prepareNextCompetitor()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    EventPtr stop;
    {
        QMutexLocker lock(&eventMutex);
        lastEvent = latestEvent;
        stop = latestEvent;
    }
    showEventOnBoards(stop, false, stop->getAux());
    resetBoardPage(1);
    sendEvent(stop, '0');
    printStored(stop);
    // The printing needs the old bib and run, so it has to be finished before currentBibNumber and
    // the current run change below.
    if (prg->isPrintAllNetTimesAtStop)
        printAllData(currentBibNumber, open->currentRun(), false, false);
    else
        printSplitLine(timesOf(events, stop), false);
    setStatus(SSEnum::RESET_STATE);
    currentBibNumber = nextBibNumber();
    if (!prg->isHandleBibNumber) {
        // Without a run left the reset tells the operator and takes bib 0.
        const uint run = events.getNextRun(currentBibNumber, 1, EventPtr(), NO_CHANNEL);
        if (run != 0)
            open->setCurrentRun(int(run));
    }
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
    // At once: a start already waiting in the queue is the next competitor's.
    resetStopwatch();
}

// Stores an arrival after the first stop. It moves latestEvent but not lastEvent, and pauses the
// clock once the set number of arrivals is reached.
void SimpleStopwatchThread::furtherArrival()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    const uint bib = currentBibNumber;
    const uint run = open->currentRun();
    // The gap is printed when the taken impulse brought one along, before the arrival itself is
    // stored.
    if (taken.arrivedTicksAux)
        printTextAndTime(tr("   GAP GR."), *taken.arrivedTicksAux);
    const int arrival = events.getMaxAuxValue(int(run), int(bib), 0, STOP_BIT_FLAG);
    impulse->setAux(qint64(arrival));
    impulse->setLogicalChannel(STOP_CHANNEL);
    const EventPtr stop = events.storeEvent(int(bib), impulse, int(run), STOP_BIT_FLAG);
    taken.settled = true;
    if (!stop)
        return;
    {
        QMutexLocker lock(&eventMutex);
        latestEvent = stop;
    }
    sendEvent(stop, '0');
    const Result row = timesOf(events, stop);
    const int pauseAfter = prg->stopTimeAfterArrival;
    // With a limit of 3, arrival 2 lets the clock run on and arrival 3 pauses it. The comparison
    // also catches numbers above the limit, and a limit of 0 never pauses.
    if (pauseAfter != 0 && arrival >= pauseAfter) {
        open->runningTimeFlags[0] = false;
        open->runningTimeFlags[1] = false;
        showResult(row);
        setStatus(SSEnum::PAUSE_STATE);
        const int mode = int(open->displayMode());
        const boost::optional<uint> noHold(0u);
        resetBoardPage(0);
        putBoard(0, RESULT_SHOWN, STOP_CHANNEL, mode, noHold, noHold, stop->getAux());
        resetBoardPage(1);
        putBoard(1, RESULT_SHOWN, STOP_CHANNEL, mode, noHold, noHold, stop->getAux());
        EventPtr last;
        {
            QMutexLocker lock(&eventMutex);
            last = lastEvent;
        }
        // lastEvent was not moved by this arrival, so the times shown last are those of the event
        // it held before.
        if (last)
            showResult(timesOf(events, last));
    } else {
        open->runningTimeFlags[0] = true;
        showResult(row);
        printStored(stop);
    }
    if (!prg->isPrintAllNetTimesAtStop)
        printSplitLine(row, false);
}

// Finishes a lap or a stop: makes it the last event, sends it, brings the running time back and
// prints. latestEvent must be set. pausedRow carries the times when storeStop() has already paused
// the clock.
void SimpleStopwatchThread::commonTail(const boost::optional<Result> &pausedRow)
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    EventPtr latest;
    {
        QMutexLocker lock(&eventMutex);
        lastEvent = latestEvent;
        latest = latestEvent;
    }
    const int mode = int(open->displayMode());
    const bool stop = isStop(latest);
    if (stop) {
        resetBoardPage(1);
        putBoard(1, RUNNING_TIME, STOP_CHANNEL, mode);
    }
    sendEvent(latest, '0');
    boost::optional<Result> row = pausedRow;
    // A paused clock must not be started again here, so the running time, its flags and the result
    // on the page are left as storeStop() set them.
    if (getStatus() != SSEnum::PAUSE_STATE) {
        enableRunningTime();
        open->runningTimeFlags[0] = true;
        const RunningDisplayboard *board = open->displayboard.load();
        // When the board is set to stop after the first arrival, a stop leaves board 0 and flag 1
        // as they are, so the result is not replaced by the running time. A lap always goes back
        // to the running time.
        if (!(stop && board && board->isStopAfterFirstArrival())) {
            putBoard(0, RUNNING_TIME, STOP_CHANNEL, mode);
            open->runningTimeFlags[1] = true;
        }
        row = timesOf(events, latest);
        showResult(*row);
        if (prg->isHandleBibNumber)
            emit goToFirstStop();
    }
    printStored(latest);
    // When all net times are printed at the stop, the split line is left out here.
    if (!prg->isPrintAllNetTimesAtStop && row)
        printSplitLine(*row, false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
