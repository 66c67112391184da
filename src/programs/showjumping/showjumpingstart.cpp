// The show-jumping worker's handlers while it waits for a rider, counts down
// or has its countdown stopped: the countdown stores the start ahead, at the
// countdown's end, and the real start impulse fixes its time.

#include "programs/showjumping/showjumpingthread.h"

#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;

using EventPtr = ShowJumpingThread::EventPtr;


} // namespace

// Only a countdown impulse or one from the start channel counts here. Once the operator's answer
// is Manage, the F4 action runs and the event goes back into a raw buffer, to be read again and
// stored in a later state; for a start impulse that is handleWaitingNoCountdown.
void ShowJumpingThread::handleIdle(Impulse &impulse)
{
    const bool fromStart = impulse.source == START_SOURCE;
    if (!impulse.isCountdownImpulse && !fromStart)
        return;
    if (askStartAcquired(impulse, !fromStart) != Answer::Manage)
        return;
    // The offset is negative: a startTime of 45 gives minus 45 seconds in ticks. countdownStart
    // subtracts it, which puts the stored start 45 seconds after the countdown impulse.
    if (program)
        program->countdownOffset = -program->startTime * TICKS_PER_SECOND;
    operatorAction(KEY_F4, false, false);
    if (fromStart) {
        setStatus(SJEnum::WAITING_NO_COUNTDOWN, true, false);
        putBack(RawEventsListModel::START_BUFFER, impulse.event);
    } else {
        putBack(RawEventsListModel::LAP_BUFFER, impulse.event);
    }
}

void ShowJumpingThread::handleWaiting(Impulse &impulse)
{
    if (impulse.isCountdownImpulse) {
        // startAfterCountdown subtracts stoppedTicks from the delay, so pauses left from an
        // earlier rider would make this start look too early.
        stoppedTicks = 0;
        countdownStart(impulse, false);
        setStatus(SJEnum::COUNTDOWN, true, false);
        startRunningTime();
        if (program && program->isShowCountdownOnDisplayboard) {
            if (runningDisplayboard)
                runningDisplayboard->removeQueuedBibCommands();
            sendCommand(BOARD_RUNNING_TIME, int(bibNumber), currentRun(), ANY_CHANNEL,
                        runningRace ? int(runningRace->displayMode()) : 0);
            if (runningRace)
                runningRace->runningTimeFlags[1] = true;
        }
        lockLines();
        if (printer && runningRace)
            printer->printBibNumberLine(uint(bibNumber.load()), uint(currentRun()), runningRace->isForerunnerEnabled());
        return;
    }
    if (impulse.source != START_SOURCE)
        return;
    if (askStartAcquired(impulse, false) != Answer::Manage)
        return;
    if (program)
        program->countdownOffset = -program->startTime * TICKS_PER_SECOND;
    setStatus(SJEnum::WAITING_NO_COUNTDOWN, true, false);
    operatorAction(KEY_ENTER, false, false);
    putBack(RawEventsListModel::START_BUFFER, impulse.event);
}

// Stores the one impulse twice: first as the countdown event, then as the real start with its own
// id. This start has no AUX_BIT, unlike the one countdownStart stores ahead, and statusOfStoredRun
// reads that as a horse already running.
void ShowJumpingThread::handleWaitingNoCountdown(Impulse &impulse)
{
    if (impulse.source != START_SOURCE)
        return;
    if (startLight && startLight->checkStartEvent(impulse.event)) {
        // The start light's own: taken by it, only confirmed here.
        if (eventsModel)
            eventsModel->confirmEvent(impulse.event);
        return;
    }
    stoppedTicks = 0;
    storeAs(impulse.event, COUNTDOWN_CHANNEL, AUX_BIT);
    impulse.event->setPenalty(penaltyBeforeStart);
    impulse.event->setTimeCorrection(qint64(0));
    currentEvent = storeAs(impulse.event, Vek3Enum::QSTART, START_BIT, false, true);
    // getCurrentStartEvent reads these pointers under the same mutex. The local copy lets the
    // serial and printer calls below run with the mutex released.
    EventPtr start;
    {
        QMutexLocker lock(&eventsMutex);
        phaseStartEvent = currentEvent;
        phase1StartEvent = currentEvent;
        start = phase1StartEvent;
    }
    if (serial && start)
        serial->serialOutEvent(true, true, start, '0', false);
    setStatus(isTwoPhaseRun() ? SJEnum::HORSE_RUNNING_1 : SJEnum::HORSE_RUNNING, true, false);
    startRunningTime();
    sendCommand(BOARD_RUNNING_TIME, int(bibNumber), currentRun(), ANY_CHANNEL,
                runningRace ? int(runningRace->displayMode()) : 0);
    if (runningRace)
        runningRace->runningTimeFlags[1] = true;
    lockLines();
    if (printer && runningRace) {
        printer->printBibNumberLine(uint(bibNumber.load()), uint(currentRun()), runningRace->isForerunnerEnabled());
        if (start)
            printer->printEvent(start, uint(PRINT_LINE));
    }
}

void ShowJumpingThread::handleBarragePause(Impulse &impulse)
{
    if (!impulse.isCountdownImpulse) {
        setRunningTimeFlags(true, true);
        return;
    }
    // The first phase's penalty carries over only with isTakePointForPhase2 set and a result that
    // holds one; otherwise it stays 0. It is worked out before countdownStart stores the second
    // phase's events.
    phase1Penalty = 0;
    if (program && program->isTakePointForPhase2 && eventsModel) {
        Result row;
        eventsModel->calcLastEventTimes(uint(bibNumber.load()), uint(currentRun()), row);
        if (row.Phase1TotalPenalty)
            phase1Penalty = *row.Phase1TotalPenalty;
    }
    countdownStart(impulse, true);
    setStatus(SJEnum::COUNTDOWN_2, true, false);
    startRunningTime();
    if (runningDisplayboard) {
        const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
        sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, BOARD_RESEND_KIND);
    }
    if (program && program->isShowCountdownOnDisplayboard) {
        sendCommand(BOARD_RUNNING_TIME, int(bibNumber), currentRun(), ANY_CHANNEL,
                    runningRace ? int(runningRace->displayMode()) : 0);
        if (runningRace)
            runningRace->runningTimeFlags[1] = true;
    }
    EventPtr second;
    {
        QMutexLocker lock(&eventsMutex);
        second = phase2StartEvent;
    }
    if (printer && second)
        printer->printEvent(second, uint(PRINT_LINE));
}

// The order of the tests matters: a countdown impulse interrupts in either phase, even if it would
// also pass as a start. In COUNTDOWN_2 a START_SOURCE impulse without isPhase2Start starts nothing
// and only sets the running-time flags.
void ShowJumpingThread::handleCountdown(Impulse &impulse)
{
    const bool secondPhase = status == SJEnum::COUNTDOWN_2;
    if (impulse.isCountdownImpulse)
        countdownInterruption(impulse);
    else if (!secondPhase && impulse.source == START_SOURCE)
        startAfterCountdown(impulse, false);
    else if (secondPhase && impulse.isPhase2Start)
        startAfterCountdown(impulse, true);
    else
        setRunningTimeFlags(true, true);
}

void ShowJumpingThread::handleCountdownStopped(Impulse &impulse)
{
    // A start impulse serves twice here. It goes back into the start buffer and also ends the
    // pause, which returns the status to a countdown; read again, it can then pass through
    // handleCountdown as the start.
    if (impulse.source == START_SOURCE) {
        if (askStartAcquired(impulse, false) != Answer::Manage)
            return;
        showBibNumber(int(bibNumber), false);
        showRun(currentRun(), false);
        showPhase(currentRun());
        operatorAction(KEY_ENTER, false, false);
        putBack(RawEventsListModel::START_BUFFER, impulse.event);
        countdownResumption(impulse);
        return;
    }
    if (impulse.isCountdownImpulse)
        countdownResumption(impulse);
}

// --- the procedures

void ShowJumpingThread::countdownStart(Impulse &impulse, bool secondPhase)
{
    // Turns one impulse into two stored events, the countdown first, while the raw event still has
    // its own ticks. With the impulse at 10 s and an offset of minus 45 s, the start is stored at
    // 55 s; without a program the offset is 0 and both times are equal.
    const EventPtr &raw = impulse.event;
    storeAs(raw, COUNTDOWN_CHANNEL, AUX_BIT);
    const qint64 offset = program ? program->countdownOffset.load() : 0;
    raw->setLogicalChannel(Vek3Enum::QSTART);
    raw->setTicks(raw->getTicks().value_or(0) - offset);
    raw->setTimeCorrection(qint64(0));
    raw->setPenalty(secondPhase ? 0.0 : penaltyBeforeStart);
    // Its own id: the countdown event holds the impulse's.
    currentEvent = storeAs(raw, Vek3Enum::QSTART, START_BIT | AUX_BIT, false, true);
    QMutexLocker lock(&eventsMutex);
    // The stored start carries AUX_BIT, the sign that the horse has not started yet.
    // startAfterCountdown finds the event through the phase pointer set here and drops the bit.
    phaseStartEvent = currentEvent;
    if (secondPhase)
        phase2StartEvent = currentEvent;
    else
        phase1StartEvent = currentEvent;
}

// Completes the start that countdownStart stored ahead, changing that event instead of adding
// another. Without a stored start or an events model it returns before touching status or
// displays.
void ShowJumpingThread::startAfterCountdown(Impulse &impulse, bool secondPhase)
{
    EventPtr start;
    {
        QMutexLocker lock(&eventsMutex);
        start = secondPhase ? phase2StartEvent : phase1StartEvent;
    }
    if (!start || !eventsModel)
        return;
    const EventPtr &raw = impulse.event;
    setRunningTimeFlags(false, false);
    const qint64 offset = program ? program->countdownOffset.load() : 0;
    // The distance of the real start from the countdown's end, moved by the pauses. With the start
    // stored at 55 s, 5 s of pauses and an impulse at 62 s, the delay is 2 s;
    // isTakeDelayAfterCountdown then sets the start back to 60 s, and without it 62 s stands. An
    // impulse at 58 s gives minus 2 s and keeps its own time.
    const qint64 delay = raw->getTicks().value_or(0) - start->getTicks().value_or(0) - stoppedTicks;
    if (delay > 0) {
        if (program && program->isTakeDelayAfterCountdown)
            raw->setTicks(raw->getTicks().value_or(0) - delay);
        printTimeLine(text(" START    "), delay);
    } else if (delay != offset) {
        printTimeLine(text(" START    "), delay);
    } else if (printer) {
        // Reached when the delay equals the offset, as for an impulse with the countdown's own
        // time and no pauses: 10 s less 55 s is minus 45 s.
        printer->printText(0, 0, text("Start without countdown") + QStringLiteral("\r\n"));
    }
    raw->setLogicalChannel(Vek3Enum::QSTART);
    // Written with eventsMutex released: the write waits for the GUI
    // thread, whose queries take it.
    EventsListModelEx::EventChange change;
    change.ticks = raw->getTicks();
    change.ticksAux = stoppedTicks;
    change.physicalChannel = raw->getPhysicalChannel();
    change.keepMask = ~AUX_BIT;
    eventsModel->modifyEvent(start, change);
    const int next = secondPhase ? SJEnum::HORSE_RUNNING_2
                                 : (isTwoPhaseRun() ? SJEnum::HORSE_RUNNING_1 : SJEnum::HORSE_RUNNING);
    setStatus(next, true, false);
    startRunningTime();
    const int mode = runningRace ? int(runningRace->displayMode()) : 0;
    if (runningDisplayboard) {
        const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
        sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, BOARD_RESEND_KIND);
    }
    sendCommand(BOARD_RUNNING_TIME, int(bibNumber), currentRun(), ANY_CHANNEL, mode);
    if (runningRace)
        runningRace->runningTimeFlags[1] = true;
    if (serial) {
        serial->serialOutEvent(true, true, start, '0', false);
        // A penalty from before the start goes out as a second message for the same event;
        // countdownStart gives the second phase 0, so it sends none.
        if (!secondPhase && penaltyBeforeStart != 0)
            serial->serialOutEvent(true, true, start, '$', false);
    }
    if (printer)
        printer->printEvent(start, uint(PRINT_LINE));
    // A start the running time made at the countdown's end locks the lines
    // only when the start channel also ends the phase.
    if (raw->getPhysicalChannel() == GENERATED_START && program) {
        const uint ending = next == SJEnum::HORSE_RUNNING_1 ? program->typeOfStop1 : program->typeOfStop;
        if (ending != Vek3Enum::QSTART)
            return;
    }
    lockLines();
}

// Stores the impulse as a stop with AUX_BIT, the pair that storeResumption searches for and that
// statusOfStoredRun reads as an interruption, not an arrival.
void ShowJumpingThread::countdownInterruption(Impulse &impulse)
{
    setRunningTimeFlags(false, false);
    setStatus(SJEnum::COUNTDOWN_STOPPED, true, false);
    currentEvent = storeAs(impulse.event, STOP_CHANNEL, AUX_BIT);
    const int mode = runningRace ? int(runningRace->displayMode()) : 0;
    if (program && program->isShowCountdownOnDisplayboard && runningDisplayboard) {
        const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
        sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, BOARD_RESEND_KIND);
    }
    if (currentEvent)
        sendCommand(BOARD_RESULT, int(bibNumber), currentRun(), int(currentEvent->getLogicalChannel()), mode, 0u, 0u);
    Result result;
    riderResult(currentEvent, result, true, &lastTime, nullptr);
    showTime(lastTime);
    if (printer && currentEvent)
        printer->printEvent(currentEvent, uint(PRINT_LINE));
    printTimeLine(text(" Interr.  "), lastTime);
    lockLines();
}

// Requires eventsModel, which countdownResumption checks. The pause runs from this rider's
// interruption, if one is found that is not annulled, to the impulse; with none it is 0 and the
// impulse is stored all the same.
EventPtr ShowJumpingThread::storeResumption(Impulse &impulse, bool backward, qint64 *pause)
{
    EventInfo info;
    eventsModel->initSearch(info, backward);
    info.bibNumber = quint32(bibNumber.load());
    info.run = quint32(currentRun());
    info.logicalChannel = STOP_CHANNEL;
    info.requiredFlags = AUX_BIT;
    info.excludedFlags = ANNULLED;
    EventPtr interruption = eventsModel->findNext(info, false);
    *pause = 0;
    if (interruption) {
        EventsListModelEx::EventChange change;
        // On its new channel the interruption is not found again by the next resumption and no
        // longer counts as a stop in storedRunEvents.
        change.logicalChannel = RESUMED_CHANNEL;
        eventsModel->modifyEvent(interruption, change);
        *pause = impulse.event->getTicks().value_or(0) - interruption->getTicks().value_or(0);
    }
    // The pauses add up: 5 s for a first interruption and 3 s for a second give 8 s here and in
    // the stored event, while pause holds only the latest 3 s.
    stoppedTicks += *pause;
    impulse.event->setTicksAux(stoppedTicks);
    return storeAs(impulse.event, RESUMED_CHANNEL, AUX_BIT, true);
}

void ShowJumpingThread::countdownResumption(Impulse &impulse)
{
    if (!eventsModel)
        return;
    qint64 pause = 0;
    const EventPtr stored = storeResumption(impulse, true, &pause);
    if (printer && stored)
        printer->printEvent(stored, uint(PRINT_LINE));
    printTimeLine(text(" PauseT   "), pause);
    const int run = currentRun();
    // Second phases use run numbers above FIRST_PHASE_LAST_RUN, so the run tells which countdown
    // to return to.
    setStatus(isTwoPhaseRun() && run > FIRST_PHASE_LAST_RUN ? SJEnum::COUNTDOWN_2 : SJEnum::COUNTDOWN, true, false);
    // handleCountdownStopped has put this start impulse back; running time and board are left to
    // the start that follows when it is read again.
    if (impulse.source == START_SOURCE)
        return;
    startRunningTime();
    if (program && program->isShowCountdownOnDisplayboard) {
        sendCommand(BOARD_RUNNING_TIME, int(bibNumber), run, ANY_CHANNEL,
                    runningRace ? int(runningRace->displayMode()) : 0);
        if (runningRace)
            runningRace->runningTimeFlags[1] = true;
    }
    lockLines();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
