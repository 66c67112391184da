// The show-jumping worker's handlers while a rider is on course and after
// the arrival: stops and resumptions of the running time, intermediate
// times, the end of phase 1, the arrival and its result.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandler.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;

using EventPtr = ShowJumpingThread::EventPtr;

// A start-line crossing this long after a countdown that ended by itself
// is the rider's late start, printed as a delay.
constexpr qint64 DELAY_WINDOW = 45 * TICKS_PER_SECOND;
// Bit tested in a run's table flags at the arrival, where a run that has it follows its own rule
// for halving the board's pauses.
constexpr int TABLE_C_RUN = 4;
// The software timer that holds an intermediate time on the page.
constexpr int INTERMEDIATE_TIMER = 16;
// Count loaded when an intermediate time is stored. The running-time beat reads the same timer
// number and leaves the time field unwritten, only blinking it, until that timer is idle again.
constexpr unsigned INTERMEDIATE_TIMER_COUNT = 400;

} // namespace

// Sorts an impulse that comes while the rider runs a single phase or the second one. The tests are
// made in order and the first match takes the impulse, so a countdown impulse stops the run even
// if it came on the finish channel. Whatever matches nothing falls to startDelay. Without a
// program nothing can match the finish, so no arrival is made.
void ShowJumpingThread::handleRunning(Impulse &impulse)
{
    const bool secondPhase = status == SJEnum::HORSE_RUNNING_2;
    const bool startKind = secondPhase ? impulse.isPhase2Start : impulse.source == START_SOURCE;
    // Only an impulse of the kind that starts this phase is compared with the phase's start. When
    // requeueEarlierEvent returns true it has dealt with the impulse, and handling it here as well
    // would use it twice.
    if (startKind && requeueEarlierEvent(currentPhaseStart(), impulse.event))
        return;
    if (impulse.isCountdownImpulse)
        stopRunning(impulse);
    else if (program && impulse.event->getLogicalChannel() == qint64(program->typeOfStop))
        arrival(impulse);
    else if (impulse.isAuxImpulse)
        intermediateTime(impulse);
    else
        startDelay(impulse);
}

// Differs from handleRunning in its order: the end of phase 1 is tested before the comparison with
// the phase start. An impulse from the start source that is marked as the phase end therefore ends
// the phase. typeOfStop is not looked at, as the arrival belongs to the second phase.
void ShowJumpingThread::handleRunningPhase1(Impulse &impulse)
{
    if (impulse.isCountdownImpulse)
        stopRunning(impulse);
    else if (impulse.isPhase1End)
        phase1End(impulse);
    else if (impulse.source == START_SOURCE && requeueEarlierEvent(currentPhaseStart(), impulse.event))
        return;
    else
        startDelay(impulse);
}

void ShowJumpingThread::handleArrived(Impulse &impulse)
{
    if (impulse.source == START_SOURCE && !(program && program->isNoWaitCountdown)) {
        // The next rider's start before the operator called him: kept as a
        // skip, so it can be taken over from the events list.
        if (eventsModel)
            eventsModel->addSkip(impulse.event, currentRun(), tableCFlags());
        return;
    }
    // What reaches this point is not added to the events list. It is given the arrived rider's bib
    // and run just for its printed line, and the table flags are OR-ed in so that the flags it
    // already has stay.
    impulse.event->setBibNumber(bibNumber);
    impulse.event->setRun(currentRun());
    impulse.event->setFlag(impulse.event->getFlag() | tableCFlags());
    if (printer)
        printer->printEvent(impulse.event, uint(PRINT_DELETED));
}

// While the run is stopped the countdown impulse alone resumes it; a finish, a lap or a start is
// dropped here without being stored or printed.
void ShowJumpingThread::handleRunningStopped(Impulse &impulse)
{
    if (!impulse.isCountdownImpulse || !eventsModel)
        return;
    // Filled by storeResumption with the length of the stop. It starts at 0 so that the PauseT
    // line below has a defined value in any case.
    qint64 pause = 0;
    const EventPtr stored = storeResumption(impulse, false, &pause);
    const int run = currentRun();
    if (!isTwoPhaseRun())
        setStatus(SJEnum::HORSE_RUNNING, true, false);
    else
        setStatus(run <= FIRST_PHASE_LAST_RUN ? SJEnum::HORSE_RUNNING_1 : SJEnum::HORSE_RUNNING_2, true, false);
    startRunningTime();
    sendCommand(BOARD_RUNNING_TIME, int(bibNumber), run, ANY_CHANNEL, runningRace ? int(runningRace->displayMode()) : 0);
    if (runningRace)
        runningRace->runningTimeFlags[1] = true;
    if (printer && stored)
        printer->printEvent(stored, uint(PRINT_LINE));
    printTimeLine(text(" PauseT   "), pause);
}

// --- the procedures

void ShowJumpingThread::stopRunning(Impulse &impulse)
{
    // Read before setStatus replaces the status; afterwards the interrupted phase could no longer
    // be told from it.
    const bool phase1 = status == SJEnum::HORSE_RUNNING_1;
    // The running-time beat works only while the first race flag is set, so the flags are dropped
    // before the stopped time is worked out and shown.
    setRunningTimeFlags(false, false);
    setStatus(SJEnum::RUNNING_STOPPED, true, false);
    // Stored on the same logical channel as an arrival. AUX_BIT in place of STOP_BIT is what tells
    // an interruption from the end of the run.
    currentEvent = storeAs(impulse.event, STOP_CHANNEL, AUX_BIT);
    if (runningDisplayboard) {
        const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
        sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, BOARD_RESEND_KIND);
    }
    const int mode = runningRace ? int(runningRace->displayMode()) : 0;
    // Both pauses are zero here, whereas the arrival and the intermediate times send the board's
    // own stop and lap pauses.
    if (currentEvent)
        sendCommand(BOARD_RESULT, int(bibNumber), currentRun(), int(currentEvent->getLogicalChannel()), mode, 0u, 0u);
    Result result;
    double total = 0;
    riderResult(currentEvent, result, true, &lastTime, &total);
    // The total replaces the shared penalty in phase 1 only; in other runs the value last set by
    // the running-time beat stays.
    if (phase1)
        penalty = total;
    showTime(lastTime);
    if (phase1)
        refreshRunValues(penalty);
    if (printer && currentEvent)
        printer->printEvent(currentEvent, uint(PRINT_LINE));
    printTimeLine(text(" Interr.  "), lastTime);
    lockLines();
}

// Ends the run in a fixed order: the clock is stopped, the stop is stored, and only then are the
// result and the rank worked out, because both are made from the stored event. Board, serial line
// and printer follow, and the lines are locked last.
void ShowJumpingThread::arrival(Impulse &impulse)
{
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    setRunningTimeFlags(false, false);
    setStatus(SJEnum::HORSE_ARRIVED, true, false);
    emit runnerStatusChanged(text("Arrived"));
    const EventPtr start = getCurrentStartEvent();
    // While the rider ran, marks for a passed maximum time or limit were put on his start event.
    // The ones in CARRIED_LIMIT_BITS are copied to the stop; without a start event the stop gets
    // STOP_BIT alone.
    const qint64 carried = start ? (start->getFlag() & CARRIED_LIMIT_BITS) : 0;
    currentEvent = storeAs(impulse.event, STOP_CHANNEL, carried | STOP_BIT);
    Result result;
    boost::optional<qint64> time;
    double total = 0;
    riderResult(currentEvent, result, true, &time, &total);
    const int run = currentRun();
    showRiderResult(int(bibNumber), run, STOP_CHANNEL, currentEvent, result, total, time);
    updateRank(result, currentEvent, true);
    // The page told of the arrival before the stop was stored: its memo
    // reads the runs again now.
    if (program)
        emit program->memoDataChanged();
    if (runningDisplayboard) {
        const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
        sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, BOARD_RESEND_KIND);
    }
    // The pauses are halved when penalties or added times are to be shown at the end. The penalty
    // option counts only for runs without the table C bit, and those with it need
    // ADD_TABLE_C_AT_END instead. The division is between whole numbers: a pause of 5 is sent as
    // 2, and a pause of 1 as 0.
    uint divisor = 1;
    if (program) {
        const bool tableC = program->getTableFlagsOfRun(run) & TABLE_C_RUN;
        const int addPrevious = program->getAddPreviousRunsOfRun(run);
        if ((program->isShowPenaltyOnDisplayboard && !tableC)
            || (tableC && program->addPenaltyTableC == SJEnum::ADD_TABLE_C_AT_END) || program->isAddTimeCorrectionAtEnd
            || addPrevious == SJEnum::ADD_TIME_AND_PENALTY_AT_END || addPrevious == SJEnum::ADD_ONLY_PENALTY_AT_END)
            divisor = 2;
    }
    const uint first = runningDisplayboard ? runningDisplayboard->stopPause.load() : 0;
    const uint second = runningDisplayboard ? runningDisplayboard->lapPause.load() : 0;
    sendCommand(BOARD_RESULT, int(bibNumber), run, STOP_CHANNEL, runningRace ? int(runningRace->displayMode()) : 0,
                first / divisor, second / divisor);
    if (serial && currentEvent)
        serial->serialOutEvent(true, true, currentEvent, '0', false);
    if (printer && currentEvent)
        printer->printEvent(currentEvent, uint(PRINT_LINE));
    lockLines();
}

// Stores a lap of the running rider and shows it without ending the run. The lap number becomes
// the event's logical channel, and it is 1 when there is no events model to ask. If nothing could
// be stored, the method leaves before the board, the printer and the timer are touched.
void ShowJumpingThread::intermediateTime(Impulse &impulse)
{
    const int run = currentRun();
    const uint lap = eventsModel ? eventsModel->getNextLap(uint(bibNumber.load()), uint(run)) : 1;
    currentEvent = storeAs(impulse.event, int(lap), LAP_BIT);
    if (!currentEvent)
        return;
    const int mode = runningRace ? int(runningRace->displayMode()) : 0;
    if (runningDisplayboard) {
        const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
        sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, BOARD_RESEND_KIND);
    }
    sendCommand(BOARD_RESULT, int(bibNumber), run, int(currentEvent->getLogicalChannel()), mode,
                runningDisplayboard ? runningDisplayboard->stopPause.load() : 0u,
                runningDisplayboard ? runningDisplayboard->lapPause.load() : 0u);
    // Sent after the result, since the run goes on and the board has to return to the running
    // time.
    sendCommand(BOARD_RUNNING_TIME, int(bibNumber), run, ANY_CHANNEL, mode);
    if (serial)
        serial->serialOutEvent(true, true, currentEvent, '0', false);
    if (printer)
        printer->printEvent(currentEvent, uint(PRINT_LINE));
    Result result;
    // No total is asked for: the running-time beat keeps the shared penalty up to date while the
    // rider is on course.
    riderResult(currentEvent, result, true, &lastTime, nullptr);
    printTimeLine(text(" Interm.  "), lastTime);
    // Loaded after lastTime is known. From now on the beat blinks the time field instead of
    // writing the running time over it.
    if (applicationPointer)
        applicationPointer->softwareTimer(INTERMEDIATE_TIMER).counter() = INTERMEDIATE_TIMER_COUNT;
    setRunningTimeFlags(true, true);
    lockLines();
}

// Takes the impulses that the two running handlers could not place. The running-time flags are set
// for each of them, but the delay is printed only for a start-source impulse when the phase was
// started by a generated start, that is, by a countdown that ran out.
void ShowJumpingThread::startDelay(Impulse &impulse)
{
    setRunningTimeFlags(true, true);
    const EventPtr start = currentPhaseStart();
    if (impulse.source != START_SOURCE || !start || start->getPhysicalChannel() != GENERATED_START)
        return;
    // With a generated start at 1,000,000 ticks and a crossing at 1,600,000 the delay is 600,000
    // ticks, or 12 seconds, and is printed. At exactly 45 seconds nothing is printed.
    const qint64 delay = impulse.event->getTicks().value_or(0) - start->getTicks().value_or(0);
    if (delay >= DELAY_WINDOW)
        return;
    lockLines();
    printTimeLine(text(" DELAY   +"), delay);
}

// Stores the end of phase 1, corrects the limit marks on its start event, and then takes one of
// two ways: endPhase1 leads on to the second phase, or the rider is out and is treated as arrived.
// Program, events model and race are all needed, so they are checked before anything is stored.
void ShowJumpingThread::phase1End(Impulse &impulse)
{
    if (!program || !eventsModel || !runningRace)
        return;
    // IDLE counts neither as a countdown nor as a run for the running-time beat, so no beat works
    // on this phase while it is being closed.
    setStatus(SJEnum::IDLE, false, false);
    currentEvent = storeAs(impulse.event, STOP_CHANNEL, STOP_BIT);
    Result result;
    double total = 0;
    riderResult(currentEvent, result, true, &lastTime, &total);
    penalty = total;
    previousRunsTime = qint64(0);
    EventPtr first;
    {
        QMutexLocker lock(&eventsMutex);
        first = phase1StartEvent;
    }
    // The write waits for the GUI thread, whose queries take eventsMutex:
    // it is made with the lock released.
    if (first) {
        const qint64 time = lastTime.value_or(0);
        qint64 flags = first->getFlag();
        // The final time decides, not the mark left by the beat, which works in whole tenths and
        // marks from the limit itself. With a maximum of 60 seconds a beat at 60.0 sets the bit,
        // yet a final time of exactly 3,000,000 ticks clears it and 3,000,001 sets it. A maximum
        // of 0 means none and also clears the bit.
        flags = (program->maxTime != 0 && time > program->maxTime * TICKS_PER_SECOND) ? (flags | MAX_TIME_PHASE1)
                                                                                      : (flags & ~MAX_TIME_PHASE1);
        flags = (program->timeLimit != 0 && time > program->timeLimit * TICKS_PER_SECOND) ? (flags | TIME_LIMIT_BIT)
                                                                                          : (flags & ~TIME_LIMIT_BIT);
        if (flags != first->getFlag()) {
            EventsListModelEx::EventChange change;
            change.flags = flags;
            eventsModel->modifyEvent(first, change);
        }
    }
    if (!first)
        return;
    const qint64 flags = first->getFlag();
    // A passed time limit puts the rider out in any case. Penalties, a time correction or a passed
    // maximum time do so only under isDeletedAfterPhase1; without that option a rider 2 seconds
    // over the maximum still goes on.
    bool out = flags & TIME_LIMIT_BIT;
    if (program->isDeletedAfterPhase1) {
        const boost::optional<qint64> correction = first->getTimeCorrection();
        out = out || PrgShowJumping::getPenalty(first) > 0 || (correction && *correction != 0)
            || (flags & MAX_TIME_PHASE1);
    }
    if (!out) {
        // The impulse's own event has already been used for the stored stop, so endPhase1 is given
        // a separate copy beside it.
        endPhase1(currentEvent, freshCopy(impulse.event));
        lockLines();
        return;
    }
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    runningRace->runningTimeFlags[1] = false;
    setStatus(SJEnum::IDLE, false, false);
    showTime(lastTime);
    EventInfo info;
    // The criteria are filled in after initSearch, which prepares the whole structure. They select
    // this rider's events of this run and leave annulled ones as they are, so the limit marks and
    // OUT_AFTER_PHASE1 reach the found events and not the start alone.
    eventsModel->initSearch(info, false);
    info.bibNumber = quint32(bibNumber.load());
    info.run = quint32(currentRun());
    info.excludedFlags = ANNULLED;
    eventsModel->modifyFoundEvents(info, (flags & CARRIED_LIMIT_BITS) | OUT_AFTER_PHASE1, 0, false);
    setStatus(SJEnum::HORSE_ARRIVED, true, false);
    if (runningDisplayboard) {
        const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
        sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, BOARD_RESEND_KIND);
    }
    // Unlike at the arrival, the pauses are sent whole, never halved.
    if (currentEvent)
        sendCommand(BOARD_RESULT, int(bibNumber), currentRun(), int(currentEvent->getLogicalChannel()),
                    int(runningRace->displayMode()), runningDisplayboard ? runningDisplayboard->stopPause.load() : 0u,
                    runningDisplayboard ? runningDisplayboard->lapPause.load() : 0u);
    if (serial && currentEvent)
        serial->serialOutEvent(true, true, currentEvent, '0', false);
    if (printer) {
        if (currentEvent)
            printer->printEvent(currentEvent, uint(PRINT_LINE));
        printer->printText(0, 0, text("Run ended") + QStringLiteral("\r\n"));
        printer->printText(0, 0, text("after phase 1") + QStringLiteral("\r\n"));
    }
    lockLines();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
