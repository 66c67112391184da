// The show-jumping worker between two riders: the next rider shown with the
// values carried from earlier runs, the move to the next rider or run, the
// impulses taken too early, and the state rebuilt from the stored events.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/programpause.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/veknet.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printfformat.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandler.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;
using EventPtr = ShowJumpingThread::EventPtr;

// Takes the worker from one rider to the next and rebuilds its state from stored events.
// prepareNextCompetitor stops the running time, settles bib and run, loads that run's settings,
// deals with impulses that came too early through checkAcquiredStart and then shows the rider with
// resetCompetitorDisplay, which fetches earlier results through carriedValues. restoreRunState
// goes the other way: it derives status and run from the events, then shows a result, restarts the
// clock or hands over to prepareNextCompetitor. They share the bib, the status, the penalties and
// the start events, the last guarded by eventsMutex.
constexpr int NO_DISPLAY_MODE = 8;
constexpr int LAST_BIB = 59999;
constexpr unsigned long RUNNING_TIME_STOP_MS = 100;
// The two %u take the bib and then the run, both passed as uint; a translation has to keep both in
// this order.
const char *const PRESENT_FORMAT =
    QT_TRANSLATE_NOOP("ShowJumpingThread", "ATTENTION: competitor n.%u run %u already present in memory");
// Flags of the events the "already present" question passes over.
constexpr qint64 NOT_PRESENT_EVENTS = 0x4081A0;
// The physical channels whose lap 1 starts a countdown: lap line, lap
// key, and lap 14 of each radio bank.
const std::initializer_list<qint64> COUNTDOWN_START_CHANNELS = {2, 6, 190, 238, 254, 270, 286, 558};

// Both the logical and the physical channel must match: QLAP1 from a physical channel outside the
// list is an ordinary lap. A null event is no countdown start.
bool isCountdownStart(const EventPtr &event)
{
    return event && event->getLogicalChannel() == Vek3Enum::QLAP1
        && std::find(COUNTDOWN_START_CHANNELS.begin(), COUNTDOWN_START_CHANNELS.end(), event->getPhysicalChannel())
        != COUNTDOWN_START_CHANNELS.end();
}

} // namespace

// Without an application or its hardware the key counts as not pressed.
bool ShowJumpingThread::isAltPressed()
{
    Application *app = applicationPointer.data();
    SystemHw *hardware = app ? app->systemHw() : nullptr;
    return hardware && hardware->isAltPressed();
}

bool ShowJumpingThread::hasRunEvents(int bib, int run) const
{
    return bool(firstRunEvent(bib, run));
}

// Sets the time and faults the rider brings from earlier runs. Only the three "at beginning" modes
// ask the model; otherwise the time becomes 0 and the penalty keeps the value the caller left in
// it.
void ShowJumpingThread::carriedValues()
{
    const int run = currentRun();
    const int bib = bibNumber;
    const int addPrevious = program->getAddPreviousRunsOfRun(run);
    if (addPrevious == SJEnum::ADD_TIME_AND_PENALTY_AT_BEGINNING || addPrevious == SJEnum::ADD_ONLY_PENALTY_AT_BEGINNING
        || addPrevious == SJEnum::ADD_ONLY_TIME_AT_BEGINNING) {
        boost::optional<qint64> base;
        double carried = 0;
        if (eventsModel)
            eventsModel->calcBaseTime(bib, uint(run), EventPtr(), int(runningRace->bestTimeOfRuns()), base, &carried);
        previousRunsTime = base;
        previousRunsPenalty = carried;
        // The model delivers time and faults together, so the half the mode does not want is
        // cleared afterwards.
        if (addPrevious == SJEnum::ADD_ONLY_PENALTY_AT_BEGINNING)
            previousRunsTime = qint64(0);
        if (addPrevious == SJEnum::ADD_ONLY_TIME_AT_BEGINNING)
            previousRunsPenalty = 0;
        // No base, whether from the model or for want of one, means nothing is carried. From here
        // previousRunsTime holds a value, which the table C branch needs to dereference it.
        if (!base) {
            previousRunsTime = qint64(0);
            previousRunsPenalty = 0;
        } else if (program->tableFISE == QLatin1String("C")) {
            // Under table C the carried faults become seconds.
            *previousRunsTime += Utils::secondsToTicks(previousRunsPenalty + penaltyBeforeStart);
            // The faults are now in the time, so they are cleared to avoid counting them twice.
            // For example, 4 carried faults add the ticks of 4 s and leave a penalty of 0.
            previousRunsPenalty = 0;
        }
    } else {
        previousRunsTime = qint64(0);
    }
}

void ShowJumpingThread::resetCompetitorDisplay()
{
    if (!program || !runningRace)
        return;
    const int run = currentRun();
    const int bib = bibNumber;
    // Negative, so the clock runs up to zero: a start time of 45 s begins at -45 s in ticks. 0
    // means no countdown.
    program->countdownOffset = -program->startTime * TICKS_PER_SECOND;
    stoppedTicks = 0;
    // Both penalties are cleared before carriedValues runs, because it adds the second to the time
    // under table C and may leave the first as it finds it.
    previousRunsPenalty = 0;
    penaltyBeforeStart = 0;

    showBibNumber(bib, false);
    showRun(run, false);
    showPenalty(boost::none);
    showTimeCorrection(boost::none);
    showSetPenalty(boost::none);
    emit runnerStatusChanged(QString());
    emit maxTimeChanged(QString());
    emit rankChanged(QString());
    showPhase(run);

    carriedValues();

    const qint64 origin = program->countdownOffset;
    // A countdown takes the time field first. Only with no start time does the carried time of
    // earlier runs appear there.
    showTime(origin != 0 ? boost::optional<qint64>(origin) : previousRunsTime);
    showPenalty(previousRunsPenalty + penaltyBeforeStart);
    showSetPenalty(penaltyBeforeStart);

    if (runningDisplayboard) {
        // Bib commands still waiting belong to the rider before; they go first so that they cannot
        // follow the new bib onto the board.
        runningDisplayboard->removeQueuedBibCommands();
        sendCommand(BOARD_SET_BIB, 0, 0, ANY_CHANNEL, NO_DISPLAY_MODE, boost::none, boost::none, 0, bib != 0);
        sendCommand(BOARD_BIB, bib, run, ANY_CHANNEL, int(runningRace->displayMode()));
    }
}

// Runs the whole changeover, from stopping the clock to showing the next rider. The order matters:
// bib and run are settled before the early impulses are judged, since those are recorded under the
// current run.
void ShowJumpingThread::prepareNextCompetitor()
{
    if (!program || !runningRace || !eventsModel)
        return;
    // Kept because the status is overwritten twice below, while the last step still needs to know
    // whether the rider came in as IDLE_AND_CONFIRM.
    const int entryStatus = status;
    lastRefreshStatus = boost::none;
    lastRefreshFlags = boost::none;
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    // Leaves time between the request to stop the running time and the clearing of its flag.
    ProgramPause::pause(RUNNING_TIME_STOP_MS);
    runningRace->runningTimeFlags[0] = false;

    if (runningDisplayboard) {
        sendCommand(BOARD_RESEND_SHOWN, bibNumber.load(), currentRun(), ANY_CHANNEL, NO_DISPLAY_MODE, boost::none,
                    boost::none, 1);
        for (const int group : {0, 1})
            runningDisplayboard->enqueueCommand(group, BOARD_CLEAR, 0u, 0, ANY_CHANNEL, NO_DISPLAY_MODE, boost::none,
                                                boost::none, 0, boost::none, boost::none, boost::none);
    }

    setStatus(SJEnum::RESET_STATE, false, false);
    runningRace->runningTimeFlags[1] = true;
    {
        QMutexLocker lock(&eventsMutex);
        phase1StartEvent.reset();
        phase2StartEvent.reset();
        currentEvent.reset();
    }
    stoppedTicks = 0;
    // A second phase is numbered as its run plus FIRST_PHASE_LAST_RUN; taking that off goes back
    // to the run itself before the next rider is sought.
    if (currentRun() > FIRST_PHASE_LAST_RUN)
        runningRace->setCurrentRun(currentRun() - FIRST_PHASE_LAST_RUN);
    showTime(program->countdownOffset.load());
    showBibNumber(bibNumber.load(), false);
    showRun(currentRun(), false);

    int bib = bibNumber;
    bool kept = false;
    // A bib that already has events in this run is not offered again; the model names the next one
    // to start.
    if (hasRunEvents(bib, currentRun()))
        bib = int(eventsModel->nextStart(true, bib, false, true, nullptr));
    VekNet *net = runningRace->net.load();
    if (net && net->isActive() && bib >= 1 && bib <= LAST_BIB) {
        Application *app = applicationPointer.data();
        // Asked only with an active network and a valid bib. The loop looks again after each
        // unrecognised key, so it also ends when the event has gone meanwhile or the worker is
        // told to quit.
        for (;;) {
            currentEvent = eventsModel->findPrevious(QVariant(), bib, currentRun(), ANY_CHANNEL, EventPtr(), 0,
                                                     NOT_PRESENT_EVENTS);
            if (!currentEvent || !app || gate.isQuitRequested())
                break;
            // A printf format: its translation is used only with the same conversions.
            const QString title = QString::asprintf(checkedFormat(text(PRESENT_FORMAT), PRESENT_FORMAT).constData(),
                                                    uint(bib), uint(currentRun()));
            const int key = app->messageBox().show(title, QString(), text("Continue"), text("Quit"), QString(),
                                                   QString(), Qt::Key(KEY_F3));
            if (key == KEY_F2) {
                // F2 keeps this bib and run although events exist; kept then skips the choice of
                // another run below. F3 instead takes the next starter without asking again.
                kept = true;
                Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
                break;
            }
            if (key == KEY_F3) {
                bib = int(eventsModel->nextStart(true, bib, false, true, nullptr));
                break;
            }
        }
    }
    bibNumber = bib;

    if (!kept) {
        // Out of range falls back to bib 1: both 0 and 60000 become 1.
        if (bib < 1 || bib > LAST_BIB)
            bibNumber = bib = 1;
        // If even the chosen bib has events in this run, the rider moves to a further run. A 0
        // from getNextRun means none is left, and bib 0 then stands for no rider.
        if (hasRunEvents(bib, currentRun())) {
            const uint next = eventsModel->getNextRun(uint(bib), uint(currentRun()), EventPtr(), ANY_CHANNEL);
            if (next == 0) {
                Utils::showInfoMessage(text("No race available!"), 3000, QStringLiteral("#d29730"));
                bibNumber = bib = 0;
            } else {
                // Once the current run changes, the getters answer for it from the program's own
                // fields, so its settings must be loaded straight away. Otherwise the new run
                // would be judged by the old run's values.
                runningRace->setCurrentRun(int(next));
                program->loadRunSettings(int(next));
                showRun(currentRun(), false);
            }
        }
        for (const int group : {0, 1})
            sendCommand(BOARD_BIB, bib, currentRun(), ANY_CHANNEL, int(runningRace->displayMode()), boost::none,
                        boost::none, group);
    }

    operatorAction(0, false, isAltPressed());
    runningRace->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bibNumber.load()));

    // Set directly, without setStatus, so no signal goes out yet; the comparison at the end of the
    // method makes up for it.
    status = SJEnum::IDLE;
    penalty = 0;
    phase1Penalty = 0;
    previousRunsPenalty = 0;
    lastTime = qint64(0);
    previousRunsTime = qint64(0);
    {
        QMutexLocker lock(&eventsMutex);
        phase1StartEvent.reset();
        phase2StartEvent.reset();
    }

    // Comes before the display is reset, as the operator's answer decides whether the waiting
    // start is used. The F4 below must follow the reset, which would otherwise wipe what that
    // action shows.
    const bool keptStart = checkAcquiredStart();
    resetCompetitorDisplay();
    if (keptStart || entryStatus == SJEnum::IDLE_AND_CONFIRM)
        operatorAction(KEY_F4, false, false);

    // Reports the status once, and only if it differs from the one last reported, whether it was
    // set above or by an operator action.
    if (status != notifiedStatus) {
        notifiedStatus = status.load();
        emit statusChanged(SJEnum::Status(status.load()));
        saveStatus();
    }
}

// Clears the impulses that came before the rider was ready and returns true only if the operator
// keeps a countdown start. Stop impulses are dropped in every case.
bool ShowJumpingThread::checkAcquiredStart()
{
    if (!program || !eventsModel)
        return false;
    // Every impulse dropped here stays in the race as a skip, so that the
    // next opening does not take it again.
    const int run = currentRun();
    const qint64 flags = tableCFlags();
    eventsModel->skipRawEvents(RawEventsListModel::STOP_BUFFER, run, flags);
    // Without a wait for the countdown there is nothing to ask: the laps are dropped too, and the
    // start buffer is left as it is.
    if (program->isNoWaitCountdown) {
        eventsModel->skipRawEvents(RawEventsListModel::LAP_BUFFER, run, flags);
        return false;
    }
    eventsModel->skipRawEvents(RawEventsListModel::START_BUFFER, run, flags);
    EventPtr impulse;
    // Takes laps out until the first that starts a countdown, and records the others as skipped.
    // Laps behind that one stay in the buffer; an empty buffer ends the search with false.
    for (;;) {
        EventPtr taken;
        if (!RawEventsListModel::getEventSafe(RawEventsListModel::LAP_BUFFER, taken) || !taken)
            return false;
        if (isCountdownStart(taken)) {
            impulse = taken;
            break;
        }
        eventsModel->addSkip(taken, run, flags);
    }
    Application *app = applicationPointer.data();
    const int key = app ? app->messageBox().show(text("Event START acquired") + QLatin1Char('\n')
                                                     + text("Delete event?"),
                                                 QString(), text("Delete"), text("Manage"), QString(), QString())
                        : 0;
    // With no application the key is 0, so the impulse is dropped. F3 keeps it, but not while the
    // worker is quitting.
    if (key == KEY_F3 && !gate.isQuitRequested()) {
        // The loop above took the impulse out, so it has to go back for the caller's F4 action to
        // find it.
        RawEventsListModel::pushEventSafe(RawEventsListModel::LAP_BUFFER, impulse);
        resetCompetitorDisplay();
        return true;
    }
    eventsModel->addSkip(impulse, run, flags);
    Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
    return false;
}

// Rebuilds display, penalties and clock from the stored events. With decide, status and run are
// derived from those events; without it, the present ones are kept.
void ShowJumpingThread::restoreRunState(bool decide)
{
    if (!program || !runningRace || !eventsModel)
        return;
    lastRefreshStatus = boost::none;
    lastRefreshFlags = boost::none;
    runningRace->clearIsExitProgramUnless([this] { return isPaused(); });
    showRun(currentRun(), false);
    showBibNumber(bibNumber.load(), false);
    emit statusChanged(SJEnum::Status(status.load()));
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    ProgramPause::pause(RUNNING_TIME_STOP_MS);
    runningRace->runningTimeFlags[0] = false;

    const StoredRun found = storedRunEvents();
    // Events of the second phase win over those of the first, here and for the stop below, because
    // they are the later ones.
    const EventPtr latestStart = found.second.start ? found.second.start : found.first.start;
    stoppedTicks = latestStart && latestStart->getTicksAux() ? *latestStart->getTicksAux() : 0;
    {
        QMutexLocker lock(&eventsMutex);
        phase1StartEvent = found.first.start;
        phase2StartEvent = found.second.start;
    }
    const EventPtr stop = found.second.stop ? found.second.stop : found.first.stop;
    // With neither a stop nor a last event, currentEvent stays as it was.
    if (stop || found.last)
        currentEvent = stop ? stop : found.last;
    int restored = status;
    if (decide) {
        restored = statusOfStoredRun(found, status);
        // Any start, stop or countdown of the second phase puts the rider there. With phase1Run 1
        // the run becomes 1 plus FIRST_PHASE_LAST_RUN.
        const bool secondPhase = found.second.stop || found.second.start || found.second.countdown;
        runningRace->restoreCurrentRun(uint(found.phase1Run + (secondPhase ? FIRST_PHASE_LAST_RUN : 0)));
    }
    setStatus(restored, true, true);
    notifiedStatus = restored;
    phase1Penalty = 0;
    const int run = currentRun();
    // When first-phase points count in the second phase, they are worked out again from the events
    // of the first-phase run; a missing total counts as 0.
    if (status != SJEnum::IDLE && run > FIRST_PHASE_LAST_RUN && program->isTakePointForPhase2) {
        Result row;
        eventsModel->calcLastEventTimes(uint(bibNumber.load()), uint(run - FIRST_PHASE_LAST_RUN), row);
        phase1Penalty = row.TotalPenalty.value_or(0);
    }

    showBibNumber(bibNumber.load(), false);
    showRun(run, false);
    showPhase(run);
    const int mode = int(runningRace->displayMode());
    const auto boardResult = [&] {
        if (runningDisplayboard)
            runningDisplayboard->enqueueCommand(0, BOARD_RESULT, uint(bibNumber.load()), run, STOP_CHANNEL, mode, 0u,
                                                0u, boost::none, boost::none, boost::none, boost::none);
    };
    switch (status.load()) {
    case SJEnum::RUNNING_STOPPED:
    case SJEnum::COUNTDOWN_STOPPED:
    case SJEnum::HORSE_ARRIVED: {
        Result result;
        boost::optional<qint64> time;
        double total = 0;
        if (currentEvent)
            riderResult(currentEvent, result, false, &time, &total);
        // An arrived horse goes through the ranking. The stopped states only get their penalty and
        // values refreshed, and the time is shown for RUNNING_STOPPED alone, not for a stopped
        // countdown.
        if (status == SJEnum::HORSE_ARRIVED) {
            updateRank(result, currentEvent, true);
        } else {
            penalty = total;
            refreshRunValues(penalty);
            if (status == SJEnum::RUNNING_STOPPED)
                showTime(time);
        }
        boardResult();
        break;
    }
    case SJEnum::IDLE:
    case SJEnum::RESET_STATE:
    case SJEnum::WAITING:
    case SJEnum::WAITING_NO_COUNTDOWN:
        // No ride is under way in these states, so a bib that already has events gives way to the
        // next starter. RESET_STATE then runs the full changeover, the others only the display.
        if (hasRunEvents(bibNumber, found.phase1Run))
            bibNumber = int(eventsModel->nextStart(true, bibNumber.load(), false, true, nullptr));
        if (status == SJEnum::RESET_STATE)
            prepareNextCompetitor();
        else
            resetCompetitorDisplay();
        break;
    default: {
        // In the second of two consecutive phases the time continues from the base the model
        // gives, not from the values carried between runs. That base may be empty.
        if (run > FIRST_PHASE_LAST_RUN && program->concourseType == SJEnum::TWO_PHASES_CONS) {
            boost::optional<qint64> base;
            eventsModel->calcBaseTime(bibNumber, uint(run), EventPtr(), int(runningRace->bestTimeOfRuns()), base);
            previousRunsTime = base;
        } else {
            carriedValues();
        }
        qint64 now = DateTime::getDateTime();
        // The penalty is brought up to the present moment before the running time starts again.
        penalty = getRunningTime(now, nullptr, false, nullptr);
        startRunningTime();
        const bool countdown = status == SJEnum::COUNTDOWN || status == SJEnum::COUNTDOWN_2;
        // A countdown that is not to be shown sends the board only the bib; otherwise the board
        // gets the running time and its flag is set.
        if (countdown && !program->isShowCountdownOnDisplayboard) {
            sendCommand(BOARD_BIB, bibNumber.load(), run, ANY_CHANNEL, mode);
        } else {
            sendCommand(BOARD_RUNNING_TIME, bibNumber.load(), run, ANY_CHANNEL, mode);
            runningRace->runningTimeFlags[1] = true;
        }
        break;
    }
    }
    operatorAction(KEY_ENTER, false, isAltPressed());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
