// The show-jumping worker's operator keys from the pause between the phases
// to the stopped countdown: annul the countdown, the start, the last event
// or the stop, clear or delete the run, confirm an arrival, go on into the
// second phase. Every question holds a status meanwhile and gives the old
// one back when it is refused.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/programpause.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandler.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;
using EventPtr = ShowJumpingThread::EventPtr;

// Fills the mode argument of board commands that do not take the race's own display mode, so
// boardReset() and the clearing of the board need no runningRace.
constexpr int NO_DISPLAY_MODE = 8;
constexpr uint PRINT_ATTRIBUTE = 2;
constexpr int PHASE_BLINK_TIMER = 16;
constexpr int TABLE_C_RUN = 4;
constexpr int BOARD_TOTAL = 129;
constexpr int BOARD_PENALTY = 134;
constexpr int BOARD_PHASE_TOTAL = 138;
constexpr unsigned long EDIT_PHASE_WAIT_MS = 100;

} // namespace

// --- shared steps

void ShowJumpingThread::idleTimer(int index)
{
    // The application may already be gone when a key is handled; the timer is then simply left
    // alone.
    if (Application *app = applicationPointer.data())
        app->softwareTimer(index).stop();
}

// The line end is added behind text(), so the callers hand over the bare wording. With lineEnd
// false, the next print continues on the same line.
void ShowJumpingThread::printLine(const char *source, bool lineEnd)
{
    if (printer)
        printer->printText(0, PRINT_ATTRIBUTE, text(source) + (lineEnd ? QStringLiteral("\r\n") : QString()));
}

// On yes, the status stays at held and the caller has to set the next one. On no, on a missing
// application or when quitting was requested during the question, the old status is put back. Both
// writes go straight to status and not through setStatus().
bool ShowJumpingThread::confirmHeld(const QString &question, int held)
{
    const int saved = status;
    status = held;
    Application *app = applicationPointer.data();
    if (app && app->messageBox().sure(question) && !gate.isQuitRequested())
        return true;
    status = saved;
    return false;
}

// The held status does not linger after a yes, because clearRun() itself moves on to
// IDLE_AND_CONFIRM.
void ShowJumpingThread::confirmClearRun(int held)
{
    if (confirmHeld(text("Clear run"), held))
        clearRun(bibNumber, currentRun());
}

// Does the holding itself instead of using confirmHeld(), because the question has two positive
// answers: delete, or abandon with the flag set. Quit gives the old status back, and so does a
// quit request that arrives during the question.
void ShowJumpingThread::chooseDeleteRun(int held)
{
    const int saved = status;
    status = held;
    bool abandon = false;
    if (!selectRunOperation(abandon) || gate.isQuitRequested()) {
        status = saved;
        return;
    }
    deleteRun(bibNumber, currentRun(), abandon);
}

// Works on currentRun() at the moment of the call. Whoever wants to annul phase 2 and then go back
// to phase 1 must call this before lowering the current run, or phase 1 would lose its events
// instead.
void ShowJumpingThread::annulAll()
{
    flagRunEvents(bibNumber, currentRun(), ANNULLED, 'a');
}

// Sets the flag through modifyEvent(), not through annulEvent() as annulAndAnnounce() does. It
// takes no lock of its own; annulLastOrStart() calls it with eventsMutex already held.
void ShowJumpingThread::annulOnly(EventPtr event)
{
    if (!event || !eventsModel)
        return;
    EventsListModelEx::EventChange change;
    change.setMask = ANNULLED;
    eventsModel->modifyEvent(event, change);
}

void ShowJumpingThread::annulAndAnnounce(EventPtr event)
{
    if (event && eventsModel)
        eventsModel->annulEvent(event, false);
}

// Meant for the START, which is changed through modifyEvent() afterwards. It has to run before
// that change, so that line and printer get the event with its old time.
void ShowJumpingThread::announce(const EventPtr &event)
{
    if (!event)
        return;
    if (serial)
        serial->serialOutEvent(true, true, event, 'a', false);
    if (printer)
        printer->printEvent(event, 1u, 1);
}

// An event must carry the bits in required and must not be annulled. With 0 any live event on the
// channel will do; countdownStoppedKeys() passes AUX_BIT to reach the stop of a countdown.
EventPtr ShowJumpingThread::lastRunEvent(int channel, qint64 required)
{
    if (!eventsModel)
        return EventPtr();
    return eventsModel->findPrevious(QVariant(), bibNumber, currentRun(), channel, EventPtr(), required, ANNULLED);
}

EventPtr ShowJumpingThread::theStop()
{
    return eventsModel ? eventsModel->findStop(QVariant(), bibNumber, currentRun(), EventPtr()) : EventPtr();
}

// Returns the stop belonging to the result and drops the row. The time correction is looked up for
// the requested run, but the adding of previous runs for the current one; the two differ when
// phase 1 is asked for during phase 2. Without model or program the outputs keep their old values.
EventPtr ShowJumpingThread::runResult(int run, boost::optional<qint64> *time, double *penaltyOut)
{
    if (!eventsModel || !program)
        return EventPtr();
    Result row;
    return eventsModel->calcShowJumpingResult(uint(bibNumber.load()), uint(run), STOP_CHANNEL, EventPtr(), row, true,
                                              time, penaltyOut, program->getAddPreviousRunsOfRun(currentRun()),
                                              program->getIsAddTimeCorrectionAtEndOfRun(run), status, false);
}

void ShowJumpingThread::boardReset()
{
    if (!runningDisplayboard)
        return;
    // Bib and run are taken from a single read of shown, so that they belong together. They are
    // what the board holds, which may differ from the rider the worker is on.
    const RunningDisplayboard::Shown shown = runningDisplayboard->shown.get();
    sendCommand(BOARD_RESEND_SHOWN, shown.bib, shown.run, ANY_CHANNEL, NO_DISPLAY_MODE, boost::none, boost::none, 0,
                bibNumber != 0);
}

void ShowJumpingThread::boardRunningTime()
{
    if (runningRace)
        sendCommand(BOARD_RUNNING_TIME, bibNumber.load(), currentRun(), ANY_CHANNEL, int(runningRace->displayMode()),
                    boost::none, boost::none, 0, bibNumber != 0);
}

// Takes the place of boardRunningTime() after an annulled START when the countdown is not to
// appear on the board.
void ShowJumpingThread::boardBib()
{
    if (runningRace)
        sendCommand(BOARD_BIB, bibNumber.load(), currentRun(), ANY_CHANNEL, int(runningRace->displayMode()),
                    boost::none, boost::none, 0, bibNumber != 0);
}

// --- the pause between the phases of a jump-off

void ShowJumpingThread::barragePauseKeys(int key)
{
    showRank(boost::none);
    savedKeyStatus = status;
    if (key == KEY_F1) {
        if (confirmHeld(text("Delete event"), SJEnum::IDLE)) {
            // The order matters, since annulAll() and theStop() both read the current run. With
            // the current run at FIRST_PHASE_LAST_RUN + 2, annulAll() first flags that run, then
            // the current run becomes 2, and theStop() below finds the stop that ended phase 1.
            // Once that is annulled too, phase 1 runs on.
            annulAll();
            phase1Penalty = 0;
            if (currentRun() > FIRST_PHASE_LAST_RUN)
                runningRace->setCurrentRun(currentRun() - FIRST_PHASE_LAST_RUN);
            annulAndAnnounce(theStop());
            idleTimer(PHASE_BLINK_TIMER);
            printLine("STOP Ph1 deleted");
            setStatus(SJEnum::HORSE_RUNNING_1, true, false);
            idleTimer(BOARD_DELAY_TIMER);
            if (cyclicHandler)
                cyclicHandler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
            runningRace->runningTimeFlags[0] = true;
            boardReset();
            boardRunningTime();
            runningRace->runningTimeFlags[1] = true;
        }
    } else if (key == KEY_F2) {
        confirmClearRun(SJEnum::IDLE);
    } else if (key == KEY_F3) {
        chooseDeleteRun(SJEnum::IDLE);
    } else if (key == KEY_F4) {
        // No event is handed over, so the time is not tied to an existing one; the present status
        // goes along.
        insertTime(START_CHANNEL, status, EventPtr());
    }
    showTime(lastTime);
    refreshRunValues(penalty);
    showPhase(currentRun());
    emit runnerStatusChanged(text("Pause Ph1/2"));
}

// --- the countdowns

void ShowJumpingThread::countdownKeys(int key)
{
    showRank(boost::none);
    // Must be saved before confirmHeld() overwrites status with IDLE_COUNTDOWN: the branch below
    // needs it to tell which of the two countdowns was running.
    savedWaitStatus = status;
    if (key == KEY_F1) {
        if (confirmHeld(text("Delete event"), SJEnum::IDLE_COUNTDOWN)) {
            // Ends its line, or the next printed line would run on after it.
            printLine("Countdown deleted");
            // Both flags go off before the events are touched, so the running time is not kept up
            // for a countdown that is being taken back.
            runningRace->runningTimeFlags[1] = false;
            runningRace->runningTimeFlags[0] = false;
            if (savedWaitStatus == SJEnum::COUNTDOWN) {
                setStatus(SJEnum::WAITING, true, false);
                annulAll();
                {
                    // eventsMutex guards the start event pointers. The inner block releases it
                    // before the display is reset, so it is held for the pointer alone.
                    QMutexLocker lock(&eventsMutex);
                    phase1StartEvent.reset();
                }
                resetCompetitorDisplay();
            } else {
                annulAll();
                {
                    QMutexLocker lock(&eventsMutex);
                    phase2StartEvent.reset();
                }
                setStatus(SJEnum::BARRAGE_PAUSE, true, false);
                // The current run stays in phase 2 during the pause, so the finished phase has to
                // be worked out: from FIRST_PHASE_LAST_RUN + 3 this gives run 3. Its time and
                // penalty then go to the display and its result to the board.
                const int first = currentRun() - FIRST_PHASE_LAST_RUN;
                runResult(first, &lastTime, &penalty);
                showTime(lastTime);
                refreshRunValues(penalty);
                // The offset is negative while the countdown lies ahead. A startTime2 of 45 gives
                // -45 * TICKS_PER_SECOND; annulLastOrStart() subtracts it from the countdown's
                // ticks and so arrives 45 seconds after the countdown began.
                program->countdownOffset = -program->startTime2 * TICKS_PER_SECOND;
                boardReset();
                sendCommand(BOARD_RESULT, bibNumber.load(), first, STOP_CHANNEL, int(runningRace->displayMode()),
                            runningDisplayboard ? runningDisplayboard->stopPause.load() : 0u,
                            runningDisplayboard ? runningDisplayboard->lapPause.load() : 0u, 0, bibNumber != 0);
            }
        }
    } else if (key == KEY_F2) {
        confirmClearRun(SJEnum::IDLE_COUNTDOWN);
    } else if (key == KEY_F3) {
        // A finished deletion leaves IDLE_AND_CONFIRM, which is turned back into the countdown's
        // idle status here. After a refusal the old status is already in place and the test does
        // not apply.
        chooseDeleteRun(SJEnum::IDLE_COUNTDOWN);
        if (status == SJEnum::IDLE_AND_CONFIRM)
            status = SJEnum::IDLE_COUNTDOWN;
    } else if (key == KEY_F4) {
        insertTime(START_CHANNEL, status, EventPtr());
    }
    emit runnerStatusChanged(text("Countdown"));
}

// --- the round

void ShowJumpingThread::annulLastOrStart(bool forced)
{
    // Relies on savedKeyStatus, which runningKeys() fills before the call. Each refusal below
    // returns to it, and it decides later which phase's START is meant. A forced call skips both
    // questions.
    status = SJEnum::IDLE_RUN;
    Application *app = applicationPointer.data();
    if (!forced) {
        EventInfo info;
        eventsModel->initSearch(info, true);
        info.bibNumber = quint32(bibNumber.load());
        info.run = quint32(currentRun());
        // Annulled events are left out, so one that was already taken back is not offered again.
        info.excludedFlags = ANNULLED;
        EventPtr last = eventsModel->findNext(info, false);
        // There are two questions in a row. When the last event is an intermediate one it is
        // offered first; a no leads on to the START question. If the last event is the START
        // itself, or none is found, the first question is skipped.
        if (last && last->getLogicalChannel() != START_CHANNEL && app && app->messageBox().sure(text("Annul event"))
            && !gate.isQuitRequested()) {
            annulAndAnnounce(last);
            idleTimer(PHASE_BLINK_TIMER);
            status = savedKeyStatus;
            return;
        }
        if (!app || !app->messageBox().sure(text("Annul START")) || gate.isQuitRequested()) {
            status = savedKeyStatus;
            return;
        }
    }

    // Moves the start instead of annulling it. With the countdown at tick 100000 and an offset of
    // -45000, the start goes to 145000, the end of the countdown. The lambda locks eventsMutex
    // itself, so it is called outside the blocks that hold it.
    const auto retimed = [this](EventPtr start, const EventPtr &countdown) {
        EventsListModelEx::EventChange change;
        change.ticks = countdown->getTicks().value_or(0) - program->countdownOffset.load();
        change.setMask = AUX_BIT;
        QMutexLocker lock(&eventsMutex);
        eventsModel->modifyEvent(start, change);
    };
    // Asks the saved status, because status itself has been IDLE_RUN since the top of the method.
    if (savedKeyStatus == SJEnum::HORSE_RUNNING_2) {
        EventPtr start;
        {
            // The pointer is copied under the lock and the copy used afterwards, so printing and
            // serial output do not hold up others waiting for the mutex.
            QMutexLocker lock(&eventsMutex);
            start = phase2StartEvent;
        }
        printLine("START Ph2 deleted");
        idleTimer(PHASE_BLINK_TIMER);
        announce(start);
        // A jump-off's start goes back to the end of its countdown; without
        // a countdown there is no time to go back to, and it is annulled.
        const EventPtr countdown =
            program->concourseType == SJEnum::BARRAGE ? lastRunEvent(COUNTDOWN_CHANNEL) : EventPtr();
        if (countdown) {
            currentEvent = countdown;
            retimed(start, countdown);
        } else {
            QMutexLocker lock(&eventsMutex);
            annulOnly(start);
        }
        previousRunsTime = qint64(0);
        if (countdown) {
            // Comes before the calculation below, which is handed status and should see the
            // countdown.
            setStatus(SJEnum::COUNTDOWN_2, true, false);
            EventPtr first;
            {
                QMutexLocker lock(&eventsMutex);
                first = phase1StartEvent;
            }
            // Brings penalty back to the phase 1 value. Bib and run come from the phase 1 start
            // event, as the current run is still that of phase 2; row and time are not used.
            if (first) {
                Result row;
                boost::optional<qint64> time;
                eventsModel->calcShowJumpingResult(uint(first->getBibNumber()), uint(first->getRun()), STOP_CHANNEL,
                                                   EventPtr(), row, true, &time, &penalty,
                                                   program->getAddPreviousRunsOfRun(currentRun()),
                                                   program->getIsAddTimeCorrectionAtEndOfRun(int(first->getRun())),
                                                   status, false);
            }
        } else {
            {
                // Without a countdown the whole second phase is undone. Its start is forgotten and
                // its events annulled while the current run still points to it; then the run is
                // lowered and the stop of phase 1 annulled, which lets phase 1 run on.
                QMutexLocker lock(&eventsMutex);
                phase2StartEvent.reset();
            }
            annulAll();
            if (currentRun() > FIRST_PHASE_LAST_RUN)
                runningRace->setCurrentRun(currentRun() - FIRST_PHASE_LAST_RUN);
            annulAndAnnounce(theStop());
            phase1Penalty = 0;
            setStatus(SJEnum::HORSE_RUNNING_1, true, false);
        }
    } else {
        EventPtr start;
        {
            QMutexLocker lock(&eventsMutex);
            start = phase1StartEvent;
        }
        announce(start);
        const EventPtr countdown = lastRunEvent(COUNTDOWN_CHANNEL);
        if (countdown) {
            currentEvent = countdown;
            retimed(start, countdown);
        } else {
            // A start without countdown has nothing to go back to.
            QMutexLocker lock(&eventsMutex);
            annulOnly(start);
            phase1StartEvent.reset();
        }
        // Goes back to the waiting status from before the START, which may be a countdown or
        // WAITING_NO_COUNTDOWN. The test below reads status after this change.
        setStatus(savedWaitStatus, true, false);
        printLine("START deleted");
        // A forced annulment makes way for an earlier start impulse of this
        // rider: calling the next rider would drop it as an early impulse.
        if (status == SJEnum::WAITING_NO_COUNTDOWN && !forced) {
            annulAll();
            Utils::postMessage(QUEUE, NEXT_RIDER_MESSAGE, QVariant(), QVariant());
        }
    }

    // A forced annulment ends here and leaves boards, cyclic running time and flags as they are;
    // events and status have been changed by then.
    if (forced)
        return;
    if (cyclicHandler)
        cyclicHandler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
    runningRace->runningTimeFlags[0] = true;
    boardReset();
    // If the countdown is not to be shown, the board gets just the bib and runningTimeFlags[1] is
    // not set, so the running time is not switched on for it.
    if (!program->isShowCountdownOnDisplayboard) {
        boardBib();
    } else {
        boardRunningTime();
        runningRace->runningTimeFlags[1] = true;
    }
}

void ShowJumpingThread::runningKeys(int key, bool forced, bool alt)
{
    showRank(boost::none);
    // Has to come before any branch, since the helpers overwrite status and annulLastOrStart()
    // returns to this value. Of the parameters, forced matters to F1 and alt to F4.
    savedKeyStatus = status;
    if (key == KEY_F1) {
        annulLastOrStart(forced);
    } else if (key == KEY_F2) {
        confirmClearRun(SJEnum::IDLE_RUN);
    } else if (key == KEY_F3) {
        chooseDeleteRun(SJEnum::IDLE_RUN);
    } else if (key == KEY_F4 && savedKeyStatus == SJEnum::HORSE_RUNNING_2 && !alt) {
        // The operator corrects phase 1 while phase 2 runs.
        status = SJEnum::IDLE;
        // Takes the running time off while phase 1 is corrected. This branch leaves with status at
        // IDLE and does not restore it here.
        runningRace->runningTimeFlags[0] = false;
        idleTimer(PHASE_BLINK_TIMER);
        uiStatus = SJEnum::STATUS_EDIT_PHASE_1;
        emit uiStatusChanged(SJEnum::STATUS_EDIT_PHASE_1);
        // The edit status has been emitted by now; 100 ms pass before the phase 1 values are
        // calculated and shown.
        ProgramPause::pause(EDIT_PHASE_WAIT_MS);
        Result row;
        // Asks for the current run, which is that of phase 2; the fields named Phase1 in the row
        // carry what the operator is to correct.
        eventsModel->calcLastEventTimes(uint(bibNumber.load()), uint(currentRun()), row);
        showTime(row.Phase1Time);
        showPenalty(row.Phase1TotalPenalty);
        showSetPenalty(row.Phase1Penalty);
        showTimeCorrection(row.Phase1TimeCorrection);
        if (holdText(phaseText, QStringLiteral("1"), false))
            emit phaseChanged(phaseText);
        emit timeVisibleChanged(true);
        emit runnerStatusChanged(text("Correction Phase1!"));
        return;
    } else if (key == KEY_F4) {
        // Reached in phase 1, or in phase 2 with alt held, where the branch above does not apply.
        insertTime(STOP_CHANNEL, savedWaitStatus, EventPtr());
    }
    // F1 may have taken the START back and returned to the countdown. The run values and the text
    // "Running" would then be wrong, so a refresh is posted instead.
    if (status == SJEnum::COUNTDOWN) {
        Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
        return;
    }
    refreshRunValues(penalty);
    emit runnerStatusChanged(text("Running"));
    showPhase(currentRun());
}

// --- the arrival

void ShowJumpingThread::arrivedKeys(int key, bool alt)
{
    // The result is calculated and shown before the key is looked at, so every key redraws it,
    // even one without a branch. F4 later uses the same stop for serial line, print and
    // correction.
    const int run = currentRun();
    Result result;
    boost::optional<qint64> time;
    double shownPenalty = 0;
    const EventPtr stop = eventsModel->calcShowJumpingResult(
        uint(bibNumber.load()), uint(run), STOP_CHANNEL, EventPtr(), result, true, &time, &shownPenalty,
        program->getAddPreviousRunsOfRun(run), program->getIsAddTimeCorrectionAtEndOfRun(run), status, false);
    emit runnerStatusChanged(text("Arrived"));
    showRun(run, false);
    showPhase(run);
    showRiderResult(bibNumber, run, STOP_CHANNEL, stop, result, shownPenalty, time);

    // The flags come from currentEvent and not from the stop just found. Without a current event
    // they are 0, so F5 does nothing.
    const qint64 shownFlags = currentEvent ? currentEvent->getFlag() : 0;
    if (key == KEY_F1) {
        // A rider out on the time limit keeps his stop.
        if (shownFlags & TIME_LIMIT_BIT)
            return;
        // Here the question is held through setStatus(), and a refusal goes to HORSE_ARRIVED
        // directly instead of to a saved value.
        setStatus(SJEnum::IDLE, false, false);
        Application *app = applicationPointer.data();
        if (!app || !app->messageBox().sure(text("Annul event")) || gate.isQuitRequested()) {
            setStatus(SJEnum::HORSE_ARRIVED, false, false);
            return;
        }
        lastRefreshStatus = int(SJEnum::IDLE);
        // The rider leaves the ranking before his stop is annulled. The board is cleared if the
        // ranking really held something of the run; otherwise it is left as it is.
        if (rankingsModel && rankingsModel->rankPurge(bibNumber, run, STOP_CHANNEL, true, false))
            sendCommand(BOARD_CLEAR, 0, 0, ANY_CHANNEL, NO_DISPLAY_MODE, boost::none, boost::none, 0,
                        bibNumber != 0);
        annulAndAnnounce(theStop());
        idleTimer(PHASE_BLINK_TIMER);
        emit runnerStatusChanged(QString());
        printLine("STOP deleted");
        restoreStartEvents();
        idleTimer(BOARD_DELAY_TIMER);
        if (cyclicHandler)
            cyclicHandler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
        boardRunningTime();
        boardReset();
        boardRunningTime();
        runningRace->runningTimeFlags[0] = true;
        runningRace->runningTimeFlags[1] = true;
    } else if (key == KEY_F2) {
        setStatus(SJEnum::IDLE, false, false);
        Application *app = applicationPointer.data();
        if (app && app->messageBox().sure(text("Clear run")) && !gate.isQuitRequested())
            clearRun(bibNumber, run);
        else
            setStatus(SJEnum::HORSE_ARRIVED, false, false);
    } else if (key == KEY_F3) {
        bool abandon = false;
        if (selectRunOperation(abandon) && !gate.isQuitRequested())
            deleteRun(bibNumber, run, abandon);
    } else if (key == KEY_F4 && currentEvent && !alt) {
        // F4 without alt confirms the arrival: stop to the serial line, result to the printer,
        // next rider called. With alt it opens the stop for correction in the branch further down.
        setStatus(SJEnum::IDLE, false, false);
        if (serial && stop)
            serial->serialOutEvent(true, true, stop, '@', false);
        printResult(bibNumber, run, STOP_CHANNEL, stop, true);
        Utils::postMessage(QUEUE, NEXT_RIDER_MESSAGE, QVariant(), QVariant());
        // A single bit is tested: table flags of 5 contain the 4 and count as table C, flags of 3
        // do not.
        const bool tableC = program->getTableFlagsOfRun(run) & TABLE_C_RUN;
        const int addPrevious = program->getAddPreviousRunsOfRun(run);
        const int shownBib = int(currentEvent->getBibNumber());
        const int shownRun = int(currentEvent->getRun());
        const int mode = int(runningRace->displayMode());
        const uint stopPause = runningDisplayboard ? runningDisplayboard->stopPause.load() : 0u;
        const uint lapPause = runningDisplayboard ? runningDisplayboard->lapPause.load() : 0u;
        // The total goes out when something is added after the finish, be it table C penalties, a
        // time correction or values of previous runs; in those cases the time seen at the finish
        // is not yet the final one.
        if ((tableC && program->addPenaltyTableC == SJEnum::ADD_TABLE_C_AT_END) || program->isAddTimeCorrectionAtEnd
            || addPrevious == SJEnum::ADD_TIME_AND_PENALTY_AT_END || addPrevious == SJEnum::ADD_ONLY_PENALTY_AT_END)
            sendCommand(BOARD_TOTAL, shownBib, shownRun, STOP_CHANNEL, mode, stopPause, lapPause, 0, bibNumber != 0);
        setStatus(SJEnum::IDLE_AND_CONFIRM, false, false);
        if (!tableC && program->isShowPenaltyOnDisplayboard) {
            // BOARD_TOTAL needs both a TWO_PHASES_SEP contest and a ranking outside the three
            // listed here. TWO_PHASES_SEP ranked on the second phase therefore gets
            // BOARD_PHASE_TOTAL, as does every other kind of contest.
            const int rank = program->phaseRankType;
            const bool bothPhases = rank != SJEnum::BASED_ON_2ND_PHASE && rank != SJEnum::BASED_ON_OPTIMAL_TIME_ONE_SIDE
                && rank != SJEnum::BASED_ON_OPTIMAL_TIME_DOUBLE_SIDE;
            const int total =
                program->concourseType == SJEnum::TWO_PHASES_SEP && bothPhases ? BOARD_TOTAL : BOARD_PHASE_TOTAL;
            // Sends penalty, total, penalty, total, each with a quarter of the usual pauses, so
            // that the four together take about one normal pause. The division is on integers: 8
            // becomes 2, and anything below 4 becomes 0.
            for (int twice = 0; twice < 2; ++twice)
                for (const int code : {BOARD_PENALTY, total})
                    sendCommand(code, shownBib, shownRun, STOP_CHANNEL, mode, stopPause / 4, lapPause / 4, 0,
                                bibNumber != 0);
        }
    } else if (key == KEY_F4 && currentEvent) {
        insertTime(STOP_CHANNEL, savedKeyStatus, stop);
    } else if (key == KEY_F5 && (shownFlags & OUT_AFTER_PHASE1)) {
        Application *app = applicationPointer.data();
        if (!app || !app->messageBox().sure(text("Continue")) || gate.isQuitRequested())
            return;
        // Looked up again after the question. Without a live stop there is no moment at which the
        // second phase could begin, so nothing is changed.
        const EventPtr phaseEnd = theStop();
        if (!phaseEnd)
            return;
        // The second phase gets an event with its own id but the ticks and channels of the stop,
        // so it begins at the very moment phase 1 ended. Penalty and time correction start at
        // zero, or those of phase 1 would count again.
        EventPtr next = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        next->setTicks(phaseEnd->getTicks());
        next->setPhysicalChannel(phaseEnd->getPhysicalChannel());
        next->setLogicalChannel(phaseEnd->getLogicalChannel());
        next->setTicksAux(stoppedTicks);
        next->setPenalty(0.0);
        next->setTimeCorrection(qint64(0));
        endPhase1(phaseEnd, next);
    }
}

// --- the pauses

void ShowJumpingThread::runningStoppedKeys(int key)
{
    Application *app = applicationPointer.data();
    if (key == KEY_F1) {
        setStatus(SJEnum::IDLE, false, false);
        if (!app || !app->messageBox().sure(text("Annul event")) || gate.isQuitRequested()) {
            setStatus(SJEnum::RUNNING_STOPPED, false, false);
        } else {
            // The flags are off while the stop is annulled and the start events are restored, and
            // come on again around the board commands once the run is going.
            runningRace->runningTimeFlags[0] = false;
            runningRace->runningTimeFlags[1] = false;
            annulOnly(theStop());
            printLine("Event deleted");
            restoreStartEvents();
            if (cyclicHandler)
                cyclicHandler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
            runningRace->runningTimeFlags[0] = true;
            boardReset();
            boardRunningTime();
            runningRace->runningTimeFlags[1] = true;
            // The run goes on, so the code below, which shows the stopped values and the text
            // "Pause", must not be reached.
            return;
        }
    } else if (key == KEY_F2) {
        setStatus(SJEnum::IDLE, false, false);
        if (app && app->messageBox().sure(text("Clear run")) && !gate.isQuitRequested())
            clearRun(bibNumber, currentRun());
        else
            setStatus(SJEnum::RUNNING_STOPPED, false, false);
    } else if (key == KEY_F3) {
        setStatus(SJEnum::IDLE, false, false);
        bool abandon = false;
        if (selectRunOperation(abandon) && !gate.isQuitRequested())
            deleteRun(bibNumber, currentRun(), abandon);
        else
            setStatus(SJEnum::RUNNING_STOPPED, false, false);
    }
    // Reached after a refusal, after F2 and F3, and by any other key, which then merely redraws
    // the pause.
    boost::optional<qint64> time;
    runResult(currentRun(), &time, &penalty);
    refreshRunValues(penalty);
    showTime(time);
    emit runnerStatusChanged(text("Pause"));
}

void ShowJumpingThread::countdownStoppedKeys(int key)
{
    Application *app = applicationPointer.data();
    if (key == KEY_F1) {
        setStatus(SJEnum::IDLE, false, false);
        if (!app || !app->messageBox().sure(text("Delete event")) || gate.isQuitRequested()) {
            setStatus(SJEnum::COUNTDOWN_STOPPED, true, false);
        } else {
            runningRace->runningTimeFlags[0] = false;
            runningRace->runningTimeFlags[1] = false;
            // Asks for AUX_BIT so that it finds the stop of the countdown and not one that ended a
            // round. deleteRun() uses the same bit the other way round, to pass over such stops.
            annulOnly(lastRunEvent(STOP_CHANNEL, AUX_BIT));
            printLine("Event deleted");
            // A run above FIRST_PHASE_LAST_RUN means phase 2 in a two-phase program alone; both
            // conditions are needed before the second countdown is resumed.
            const bool second = program->isTwoPhases() && currentRun() > FIRST_PHASE_LAST_RUN;
            setStatus(second ? SJEnum::COUNTDOWN_2 : SJEnum::COUNTDOWN, true, false);
            if (cyclicHandler)
                cyclicHandler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
            runningRace->runningTimeFlags[0] = true;
            // With the countdown hidden, runningTimeFlags[1] stays off from above and no running
            // time is sent.
            if (program->isShowCountdownOnDisplayboard) {
                boardRunningTime();
                runningRace->runningTimeFlags[1] = true;
            }
        }
    } else if (key == KEY_F2) {
        // F2 and F3 hold IDLE_COUNTDOWN during their question, while F1 above holds IDLE.
        setStatus(SJEnum::IDLE_COUNTDOWN, false, false);
        if (app && app->messageBox().sure(text("Clear run")) && !gate.isQuitRequested())
            clearRun(bibNumber, currentRun());
        else
            setStatus(SJEnum::COUNTDOWN_STOPPED, false, false);
    } else if (key == KEY_F3) {
        setStatus(SJEnum::IDLE_COUNTDOWN, false, false);
        bool abandon = false;
        if (selectRunOperation(abandon) && !gate.isQuitRequested())
            deleteRun(bibNumber, currentRun(), abandon);
        else
            setStatus(SJEnum::COUNTDOWN_STOPPED, false, false);
    }
    // Writes into the members lastTime and penalty, so the result outlives this call;
    // runningStoppedKeys() keeps its time in a local instead.
    runResult(currentRun(), &lastTime, &penalty);
    showTime(lastTime);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
