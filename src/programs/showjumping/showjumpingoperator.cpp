// The show-jumping worker's operator action: the refresh guard, the
// displayboard key, and the keys while idle and while waiting for the rider.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;
using EventPtr = ShowJumpingThread::EventPtr;

// Turns an operator key, or a plain refresh when the key is 0, into an action that depends on the
// worker's status. operatorAction first drops refreshes that would change nothing, then serves the
// displayboard key, then hands the key to the handler for the status. The idle and waiting
// handlers change the bib, the run or the status, and leave the refresh or the change of rider to
// messages posted to the worker's queue. They share status, bibNumber and currentEvent, so the
// order of reads and writes matters.
constexpr int LAST_BIB = 59999;
constexpr int LAST_RUN = 99;
constexpr uint PRINT_ATTRIBUTE = 2;
constexpr int DELETED_START_CHANNEL = 10;
constexpr qint64 DELETED_START_FLAGS = 769;
const char *const RULE_LINE = "________________________\r\n";

} // namespace

void ShowJumpingThread::operatorAction(int key, bool forced, bool alt)
{
    // While phase 1 is edited, keys and refreshes are both ignored. The return comes before the
    // last refresh is recorded, so the first refresh after the edit is compared with the state
    // before it.
    if (uiStatus == SJEnum::STATUS_EDIT_PHASE_1)
        return;
    // Copied once, so that the guard and the switch decide on the same status even if a step
    // between them changes it.
    const int current = status;
    const boost::optional<qint64> shownFlag =
        currentEvent ? boost::optional<qint64>(currentEvent->getFlag()) : boost::none;
    // A refresh is dropped when the status, the flags of the current event and alt all equal those
    // of the last pass. Without a current event the flags do not count. A real key passes this
    // test in any state.
    if (key == 0 && lastRefreshStatus == current && (!currentEvent || lastRefreshFlags == shownFlag)
        && lastRefreshForced == alt)
        return;
    lastRefreshStatus = current;
    // Without an event the older flags stay recorded, ready for comparison with the next event.
    if (currentEvent)
        lastRefreshFlags = shownFlag;
    lastRefreshForced = alt;

    // boardKey makes its own checks, so it comes before the test for the program and the events
    // model. The key still goes on to the status handler afterwards.
    if (key == KEY_BOARD)
        boardKey(alt);
    if (!program || !runningRace || !eventsModel)
        return;
    switch (current) {
    case SJEnum::IDLE:
        idleKeys(key);
        break;
    case SJEnum::WAITING:
    case SJEnum::WAITING_NO_COUNTDOWN:
        waitingKeys(key);
        break;
    // In these statuses no handler gets the key; waitingKeys relies on this while its delete
    // question is open.
    case SJEnum::RESET_STATE:
    case SJEnum::IDLE_COUNTDOWN:
    case SJEnum::IDLE_RUN:
    case SJEnum::IDLE_AND_CONFIRM:
        break;
    case SJEnum::BARRAGE_PAUSE:
        barragePauseKeys(key);
        break;
    case SJEnum::COUNTDOWN:
    case SJEnum::COUNTDOWN_2:
        countdownKeys(key);
        break;
    case SJEnum::HORSE_RUNNING:
    case SJEnum::HORSE_RUNNING_1:
    case SJEnum::HORSE_RUNNING_2:
        runningKeys(key, forced, alt);
        break;
    case SJEnum::HORSE_ARRIVED:
        arrivedKeys(key, alt);
        break;
    case SJEnum::RUNNING_STOPPED:
        runningStoppedKeys(key);
        break;
    case SJEnum::COUNTDOWN_STOPPED:
        countdownStoppedKeys(key);
        break;
    default:
        break;
    }
}

// With alt the key toggles the board between cleared and enabled. Otherwise it shows the current
// rider: through sendCommand before the ride, directly on the board in the later statuses, and
// there only if the board is not cleared.
void ShowJumpingThread::boardKey(bool alt)
{
    RunningDisplayboard *board = runningDisplayboard;
    if (!board || !runningRace)
        return;
    if (alt) {
        if (!board->isDisplayboardCleared())
            board->clear(true, false);
        else
            board->reenable(false, true);
        return;
    }
    const int current = status;
    const int bib = bibNumber;
    const int run = currentRun();
    // Only the first countdown belongs here; COUNTDOWN_2 goes on to the direct calls below.
    if (current == SJEnum::IDLE || current == SJEnum::WAITING || current == SJEnum::WAITING_NO_COUNTDOWN
        || current == SJEnum::COUNTDOWN) {
        {
            // The bib is shown at once: no queued command nor hold before it.
            QMutexLocker lock(&board->commandGroup(0).mutex);
            board->commandGroups().clearQueue(0);
            idleTimer(BOARD_DELAY_TIMER);
        }
        const bool countdown = current == SJEnum::COUNTDOWN && program && program->isShowCountdownOnDisplayboard;
        sendCommand(countdown ? BOARD_RUNNING_TIME : BOARD_BIB, bib, run, ANY_CHANNEL, int(runningRace->displayMode()),
                    boost::none, boost::none, 0, bib != 0);
        if (countdown)
            runningRace->runningTimeFlags[1] = true;
        return;
    }
    if (board->isDisplayboardCleared())
        return;
    // Without a shown event (a race just opened) any channel is shown.
    const int channel = currentEvent ? int(currentEvent->getLogicalChannel()) : ANY_CHANNEL;
    // A locked board gets just the bib. Bib 0 gives nothing to show there, so it takes the
    // running-time call even when the board is locked.
    if (board->isDisplayboardLocked() && bib != 0)
        board->showBibNumber(0, uint(bib), run, channel);
    else
        board->startRunningTime(0, uint(bib), run, channel);
}

void ShowJumpingThread::idleKeys(int key)
{
    emit runnerStatusChanged(QString());
    if (!eventsModel || !program || !runningRace)
        return;
    const int bib = bibNumber;
    // At bib 0 the down key does nothing, and from LAST_BIB on the up key does nothing, so no
    // search starts beyond either end.
    if ((key == KEY_UP && bib < LAST_BIB) || (key == KEY_DOWN && bib != 0)) {
        const uint next = eventsModel->nextStart(true, bib, key == KEY_DOWN, true, nullptr);
        // A 0 leaves the bib as it is and posts no refresh.
        if (next != 0) {
            bibNumber = int(next);
            Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
        }
    } else if (key == KEY_F2) {
        uiStatus = SJEnum::STATUS_EDIT_RUN;
        emit uiStatusChanged(SJEnum::STATUS_EDIT_RUN);
        Qt::Key ended = Qt::Key(0);
        bool alt = false;
        // Second-phase runs are numbered from FIRST_PHASE_LAST_RUN upwards; the field offers the
        // plain number, so FIRST_PHASE_LAST_RUN + 3 is shown as 3.
        const int shownRun = currentRun() > FIRST_PHASE_LAST_RUN ? currentRun() - FIRST_PHASE_LAST_RUN : currentRun();
        const boost::optional<quint32> entered =
            keyControl->getInt(runField, true, true, quint32(shownRun), 1u, quint32(LAST_RUN), 0, &ended, &alt, 0);
        // An entry without a value leaves the run as it is.
        if (entered) {
            checkCompetitorPresent(bib, int(*entered), isAltPressed());
            // The run is read again after checkCompetitorPresent and compared in its full
            // numbering: against FIRST_PHASE_LAST_RUN + 3, an entry of 3 counts as a different
            // run.
            if (currentRun() != int(*entered)) {
                Utils::postMessage(QUEUE, NEXT_RIDER_MESSAGE, QVariant(), QVariant());
                if (rankingsModel)
                    rankingsModel->redoRanking(false, false);
            }
        }
        uiStatus = SJEnum::STATUS_DEFAULT;
        emit uiStatusChanged(SJEnum::STATUS_DEFAULT);
    } else if (key == KEY_F4) {
        // A start time of 0 means that there is no countdown to wait for; the default of 45 leads
        // to WAITING.
        setStatus(program->startTime == 0 ? SJEnum::WAITING_NO_COUNTDOWN : SJEnum::WAITING, true, false);
    }
    showRank(boost::none);
}

void ShowJumpingThread::waitingKeys(int key)
{
    showRank(boost::none);
    // Kept because F1 and F3 change the status below: F3 restores it when the question is refused,
    // and the prompt at the end depends on it.
    savedWaitStatus = status;
    Application *app = applicationPointer.data();
    if ((key == KEY_UP || key == KEY_DOWN) && eventsModel) {
        const uint next = eventsModel->nextStart(true, bibNumber.load(), key == KEY_UP, true, nullptr);
        if (next != 0) {
            bibNumber = int(next);
            Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
        }
    } else if (key == KEY_F1) {
        flagRunEvents(bibNumber, currentRun(), ANNULLED, 'a');
        setStatus(SJEnum::IDLE, true, false);
        emit runnerStatusChanged(QString());
    } else if (key == KEY_F2) {
        if (app && app->messageBox().sure(text("Clear run"))) {
            Utils::postMessage(QUEUE, NEXT_RIDER_MESSAGE, QVariant(), QVariant());
            if (printer) {
                printer->printText(0, PRINT_ATTRIBUTE, text("**RUN CLEARED**") + QStringLiteral("\r\n\r\n"));
                printer->printText(0, PRINT_ATTRIBUTE, QLatin1String(RULE_LINE));
            }
        }
    } else if (key == KEY_F3) {
        // Parked in a status without key handler while the question is open. A refusal, or having
        // no application to ask, puts the waiting status back.
        status = SJEnum::IDLE_COUNTDOWN;
        if (!app || !app->messageBox().sure(text("Delete"))) {
            status = savedWaitStatus;
        } else {
            Utils::postMessage(QUEUE, NEXT_RIDER_MESSAGE, QVariant(), QVariant());
            if (printer) {
                printer->printText(1, PRINT_ATTRIBUTE, text("  DELETED") + QStringLiteral("\r\n"));
                printer->printText(0, PRINT_ATTRIBUTE, QLatin1String(RULE_LINE));
            }
            // The deleted run still gets a start event, with its own id and with penalty and
            // correction set to 0; faults noted before the start are not copied into it here.
            EventPtr start = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
            start->setTicks(DateTime::getDateTime());
            start->setTicksAux(stoppedTicks);
            start->setLogicalChannel(START_CHANNEL);
            start->setPhysicalChannel(DELETED_START_CHANNEL);
            start->setPenalty(0.0);
            start->setTimeCorrection(qint64(0));
            if (eventsModel)
                currentEvent = eventsModel->storeEvent(bibNumber, start, currentRun(), DELETED_START_FLAGS);
            // Taken only after storeEvent has returned, so the lock on the rider's events is not
            // held across the call into the model.
            QMutexLocker lock(&eventsMutex);
            phase1StartEvent = currentEvent;
        }
    } else if (key == KEY_F4) {
        insertTime(START_CHANNEL, status, EventPtr());
    }
    // The first figure includes the previous runs, the second only the faults given while waiting:
    // 4 from before and 8 now show as 12 and 8.
    showPenalty(previousRunsPenalty + penaltyBeforeStart);
    showSetPenalty(penaltyBeforeStart);
    emit runnerStatusChanged(savedWaitStatus == SJEnum::WAITING ? text("Lap or F2 = Start Countdown")
                                                                : text("Wait for start"));
    // A countdown offset other than 0 is shown as the time; with 0 the time of the previous runs
    // takes its place.
    const qint64 origin = program ? program->countdownOffset.load() : 0;
    showTime(origin != 0 ? boost::optional<qint64>(origin) : previousRunsTime);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
