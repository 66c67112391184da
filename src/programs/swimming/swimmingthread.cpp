// SwimmingThread: construction, reset, the loop with its pause protocol and
// the dispatch of message queue 3.

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/programpause.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "models/resultslistmodel.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimminglogging.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Carries no work: handleMessage ignores it. pause and quitHandler post it only to give the loop's
// queue something to deliver.
constexpr int WAKE_ONLY = -1;
constexpr int TAKE_EVENT = 11;
constexpr int RESET_HEAT = 12;
// value1 is the lane, 0 or unset meaning every lane; value2 is the run, the current one when
// unset.
constexpr int RECALC_LANE = 13;
constexpr int RECALC_RUN = 14;
// value1 is the run to load again; without it every row is loaded. This is the one code that is
// also served while the loop is paused.
constexpr int RELOAD_RUN = 15;
constexpr int ROWING_REARM_SECONDS = 90;
constexpr int REARM_SECONDS = 10;
constexpr int LANE_READY_FLAGS = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA;
constexpr int OUTPUT_TIMER = 9;
constexpr int BOARD_SELECT = 513;
constexpr int BOARD_BLANK = 64;
constexpr int BOARD_KIND = 8;
constexpr unsigned long RESET_PAUSE_MS = 100;

} // namespace

SwimmingThread::SwimmingThread(PrgSwimming *owner, QObject *page)
    : trials(std::make_unique<Trials>())
    , m_keyControl(std::make_unique<KeyControl>())
{
    // Signals carry these two types between threads, and a queued delivery can copy an argument
    // only if its type is registered.
    qRegisterMetaType<SWEnum::StatusLane>();
    qRegisterMetaType<SWEnum::UiStatus>();
    // The worker starts suspended, so a loop started early waits in waitWhilePaused until someone
    // calls resume.
    m_gate.suspend();
    connectForm(owner, page);
    const QSharedPointer<Application> application = applicationPointer;
    // Direct, so the wake-up is posted from the emitting thread at once. A queued call would have
    // to wait until the busy loop next processes its events.
    if (application)
        keep(connect(application.data(), &Application::eventReceived, this, &SwimmingThread::eventReceived,
                     Qt::DirectConnection));
    // Direct for the same reason: the gate must learn of the quit even while the worker is in the
    // middle of a pass.
    keep(connect(this, &SwimmingThread::quit, this, &SwimmingThread::quitHandler, Qt::DirectConnection));
}

SwimmingThread::~SwimmingThread()
{
    qCDebug(lcSwimming) << "********~SwimmingThread********";
    // A ranking printout still running reads this worker.
    waitForRankingPrintouts();
    // Done here rather than left to QObject's destructor, which runs after this class's members
    // are gone; a direct call from another thread could otherwise still reach them.
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        QObject::disconnect(connection);
}

void SwimmingThread::connectForm(PrgSwimming *owner, QObject *page)
{
    program = owner;
    form = page;
    if (page) {
        runItem = page->findChild<QObject *>(QStringLiteral("txtRun"));
        maxLapNumberItem = page->findChild<QObject *>(QStringLiteral("txtMaxLapNumber"));
        timeItem = page->findChild<QObject *>(QStringLiteral("txtTime"));
    }
    const QSharedPointer<Application> application = applicationPointer;
    // Without an owner there is no race, and the pointers taken from it below stay null. That is
    // why later code tests them before use.
    runningRace = owner ? owner->race() : nullptr;
    if (runningRace) {
        displayboard = runningRace->displayboard;
        sema = runningRace->sema;
        eventsModel = runningRace->eventsModel;
        rankingsModel = runningRace->realTimeRankingModel;
        resultsModel = runningRace->resultsModel;
        runDefinitionsModel = runningRace->runDefinitionsModel;
    }
    if (application) {
        serial = application->serial();
        printer = application->printer();
        cyclicHandler = application->cyclicHandler();
    }

    // The items are plain QObjects found by name, so the signal is looked up at run time and an
    // item without it is skipped. Queued delivery makes the slot run on the worker's thread.
    const auto focus = [this](QObject *item, const char *slot) {
        if (item && item->metaObject()->indexOfSignal("checkFocus()") >= 0)
            keep(connect(item, SIGNAL(checkFocus()), this, slot, Qt::QueuedConnection));
    };
    focus(runItem, SLOT(onRunCheckFocus()));
    focus(maxLapNumberItem, SLOT(onMaxLapNumberCheckFocus()));
    if (owner) {
        // These use the default connection type, which is chosen at each emission: queued when the
        // worker's thread emits, direct when an operator slot emits on the owner's own thread.
        keep(connect(this, &SwimmingThread::runChanged, owner, &PrgSwimming::runChanged));
        keep(connect(this, &SwimmingThread::timeChanged, owner, &PrgSwimming::timeChanged));
        keep(connect(this, &SwimmingThread::gapChanged, owner, &PrgSwimming::gapChanged));
        keep(connect(this, &SwimmingThread::lapNumberChanged, owner, &PrgSwimming::lapNumberChanged));
        keep(connect(this, &SwimmingThread::uiStatusChanged, owner, &PrgSwimming::uiStatusChanged));
        keep(connect(this, &SwimmingThread::uiStatusRefresh, owner, &PrgSwimming::uiStatusRefresh));
        keep(connect(this, &SwimmingThread::laneLapChanged, owner, &PrgSwimming::laneLapChanged));
        keep(connect(this, &SwimmingThread::laneTimeChanged, owner, &PrgSwimming::laneTimeChanged));
        keep(connect(this, &SwimmingThread::laneFlagChanged, owner, &PrgSwimming::laneFlagChanged));
        keep(connect(this, &SwimmingThread::laneManualChanged, owner, &PrgSwimming::laneManualChanged));
        keep(connect(this, &SwimmingThread::laneTouchpadChanged, owner, &PrgSwimming::laneTouchpadChanged));
        keep(connect(this, &SwimmingThread::laneBalanceChanged, owner, &PrgSwimming::laneBalanceChanged));
        keep(connect(this, &SwimmingThread::laneDirectionChanged, owner, &PrgSwimming::laneDirectionChanged));
        keep(connect(owner, &PrgSwimming::rightMenuModeChanged, this, &SwimmingThread::onRightMenuModeChanged,
                     Qt::QueuedConnection));
    }
    if (application) {
        keep(connect(application.data(), &Application::statusLineEvent, this, &SwimmingThread::onStatusLineEvent,
                     Qt::QueuedConnection));
        // What a hardware output does when timer 9 runs out is not ours.
        keep(connect(&application->softwareTimer(OUTPUT_TIMER), &TimerSoftware::timerEnd, this,
                     [] {
                         // Looked up again instead of captured, since a captured shared pointer
                         // would keep the application alive for as long as the connection exists.
                         const QSharedPointer<Application> app = applicationPointer;
                         if (app && app->systemHw())
                             app->systemHw()->triggerOutput(0, 0, 16);
                     },
                     Qt::DirectConnection));
    }
    if (runningRace) {
        runningRace->runningTimeFlags[0] = false;
        runningRace->runningTimeFlags[1] = false;
    }
    setPendingStart(EventPtr());
    setLeaderEvent(EventPtr());
    // The real-time ranking keeps nothing for heats of lanes.
    if (resultsModel)
        resultsModel->clear();
    // The defaults go in before the run definitions are loaded; the other way round they would
    // overwrite the flags and rearm times of trials just loaded.
    resetTrials();
    if (runningRace && runningRace->isNewRace() == Vek3Enum::RECALLED_RACE)
        loadRunData(false);
    emitEmptyDisplay();
}

void SwimmingThread::resetTrials()
{
    // isRowing reads program, so connectForm must have set it by now. Without a program the
    // shorter time of 10 applies.
    const qint64 rearm = isRowing() ? ROWING_REARM_SECONDS : REARM_SECONDS;
    // Held over the whole table, so a reader finds either no trial reset or all of them. Nothing
    // in the loop emits or calls another thread.
    QMutexLocker lock(&tableMutex);
    for (SwimmingTrial &trial : *trials) {
        trial.raceFlags = SWEnum::FLAG_RACE_READY;
        trial.rearmTime = rearm;
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            SwimmingLane &entry = trial.lanes.at(std::size_t(lane));
            // A lane's bib is its own number, lane 4 having bib 4. Entry 0 of the lanes is left
            // alone.
            entry.bibNumber = uint(lane);
            entry.laneFlags = {LANE_READY_FLAGS, LANE_READY_FLAGS};
        }
    }
}

void SwimmingThread::emitEmptyDisplay()
{
    emit timeChanged(QString());
    emit runChanged(QString());
    emit gapChanged(QString());
    emit lapNumberChanged(QString(), QString());
    for (uint lane = 1; lane <= uint(SWEnum::QMAX_CORSIE); ++lane) {
        // Both sides are blanked whether or not the race uses two, so nothing old stays on the
        // second one.
        for (int side = 0; side < 2; ++side) {
            emit laneLapChanged(lane, side, 0);
            emit laneTimeChanged(lane, side, QString());
            emit laneFlagChanged(lane, side, SWEnum::STATUS_LANE_PRESENTE, 0);
        }
        emit laneDirectionChanged(lane, SWEnum::NO_SIDE, 0, 0);
    }
}

// --- the table

SwimmingTrial SwimmingThread::trial(int run) const
{
    if (!isValidRun(run))
        return SwimmingTrial();
    // The lock is still held while the return value is copied, so the caller gets a consistent
    // trial and needs no lock to read it.
    QMutexLocker lock(&tableMutex);
    return trials->at(std::size_t(run));
}

bool SwimmingThread::updateTrial(int run, const std::function<void(SwimmingTrial &)> &change)
{
    if (!isValidRun(run))
        return false;
    // change runs with tableMutex held, and that mutex is not recursive: calling trial, readTrial
    // or updateTrial from inside it would deadlock.
    QMutexLocker lock(&tableMutex);
    change(trials->at(std::size_t(run)));
    return true;
}

bool SwimmingThread::readTrial(int run, const std::function<void(const SwimmingTrial &)> &read) const
{
    if (!isValidRun(run))
        return false;
    // Spares the copy that trial makes, at the price of the same rule: read must not come back to
    // the table through this class.
    QMutexLocker lock(&tableMutex);
    read(trials->at(std::size_t(run)));
    return true;
}

int SwimmingThread::currentRun() const
{
    // The 0 given without a race is also a valid run, so callers cannot tell the two cases apart
    // by the number.
    return runningRace ? int(runningRace->currentRun()) : 0;
}

bool SwimmingThread::isTwoSides() const
{
    return program && program->isTwoSides();
}

bool SwimmingThread::isRowing() const
{
    return program && program->isRowing();
}

// --- pause protocol

void SwimmingThread::pause()
{
    // The gate closes before the message goes out, so a loop woken by it already finds itself
    // suspended at its next check. This returns without waiting for that.
    m_gate.suspend();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

void SwimmingThread::pauseAndWait()
{
    pause();
    QThread *own = thread();
    // On its own thread the worker would wait for itself, and a thread that is not running would
    // never report that it sits in the pause.
    if (own == QThread::currentThread() || !own->isRunning())
        return;
    // Ends when the loop reports its pause, but also when somebody resumes it, it quits or its
    // thread stops, as the report might then never come.
    while (m_gate.isSuspended() && !m_isWaitingInPause && !m_gate.isQuitRequested() && own->isRunning())
        Utils::processEvents(1, 0);
}

void SwimmingThread::resume()
{
    m_gate.resume();
}

void SwimmingThread::resumeAndRefresh()
{
    // Run and lap numbers are read while the loop is still paused, so they show the edit just made
    // and not a later impulse.
    emit runChanged(QString::number(currentRun()));
    emitLapNumbers();
    m_gate.resume();
    if (program)
        program->restartDisplayTask();
}

bool SwimmingThread::isKeyEntryWaiting() const
{
    return m_keyControl->isBusy();
}

void SwimmingThread::emitLapNumbers()
{
    // Works on a copy, so the table lock is free again before the signal is emitted.
    const SwimmingTrial current = trial(currentRun());
    emit lapNumberChanged(QString::number(current.lapNumber), QString::number(current.totalLaps));
}

void SwimmingThread::saveCurrentRun()
{
    if (runningRace)
        runningRace->saveValue(QStringLiteral("CurrentRun"), QString::number(runningRace->currentRun()));
}

// --- the loop

void SwimmingThread::process()
{
    qCDebug(lcSwimming) << "********SwimmingThread process********";
    crnSwimming();
    emit finished();
}

void SwimmingThread::crnSwimming()
{
    beforeFirstPass();
    while (!m_gate.isQuitRequested()) {
        // The loop occupies the thread and does not return to its event loop, so queued slots run
        // only when events are processed explicitly, as here and in the pause.
        QCoreApplication::processEvents();
        // Comes before the pause check, so an impulse held from the last pass does not have to sit
        // through a pause first.
        confirmHeld();
        if (!waitWhilePaused())
            break;
        try {
            if (!pass())
                break;
        } catch (const std::exception &e) {
            // An exception ends only the current pass; the loop goes on with the next one.
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SwimmingThread::crnSwimming", __FILE__,
                                               __LINE__);
            m_idleLane = 0;
            // The journal keeps the impulse for a replay; the operator hears of it.
            if (m_held) {
                m_heldFailed = true;
                Utils::showInfoMessage(tr("A timing input was not handled: %1").arg(QString::fromUtf8(e.what())),
                                       3000, QStringLiteral("#d29730"));
            }
        }
    }
    // Released unconfirmed: a quit leaves it to the journal.
    m_held.reset();
}

// True means a pass may run, false that the loop must end. Without a suspension it returns at
// once.
bool SwimmingThread::waitWhilePaused()
{
    if (!m_gate.isSuspended())
        return !m_gate.isQuitRequested();
    // pauseAndWait polls this flag: from here until it is cleared, the loop runs no pass and the
    // trial may be edited.
    m_isWaitingInPause = true;
    // Waits in slices of 200 ms, so queued slots and reload requests are still served during a
    // long pause.
    while (!m_gate.waitSlice(PAUSE_SLICE_MS)) {
        QCoreApplication::processEvents();
        try {
            // Caught here because crnSwimming calls this method outside its own try block; a
            // failed reload would otherwise end the loop and leave the waiting flag set.
            servePausedReload();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SwimmingThread::crnSwimming", __FILE__,
                                               __LINE__);
        }
    }
    m_isWaitingInPause = false;
    return !m_gate.isQuitRequested();
}

void SwimmingThread::servePausedReload()
{
    QVariant run;
    QVariant unused;
    // Looks for reload requests alone. Other codes stay on the queue until the loop runs again,
    // and a request without a run is not carried out here.
    if (!Utils::findMessage(QUEUE, RELOAD_RUN, run, unused, true) || !run.isValid())
        return;
    reloadRun(run);
    if (program && run.toInt() == currentRun())
        emit program->isDirectionRightToLeftChanged();
}

void SwimmingThread::reloadRun(const QVariant &run)
{
    // A run outside the table, such as 1000, is dropped, while an unset one passes and means a
    // full load.
    if (run.isValid() && !isValidRun(run.toInt()))
        return;
    // Run 12 becomes loadRunData(true, 12); an unset run becomes loadRunData(false, 0).
    loadRunData(run.isValid(), run.isValid() ? run.toInt() : 0);
    if (program && run.isValid() && run.toInt() == currentRun())
        emit program->notifyBackgroundRaceDataChanged();
}

void SwimmingThread::handleMessage(const QueueMessage &message)
{
    qCDebug(lcSwimming) << "SwimmingThread takes code" << message.code;
    switch (message.code) {
    case TAKE_EVENT:
    case WAKE_ONLY:
        // The pass itself takes the earliest buffered impulse.
        break;
    case RESET_HEAT:
        resetHeatDisplay();
        break;
    case RECALC_LANE: {
        const int lane = message.value1.isValid() ? message.value1.toInt() : 0;
        const int run = message.value2.isValid() ? message.value2.toInt() : currentRun();
        // With the current run 7, a message holding only lane 4 gives recalcLanes(false, 4, 7).
        // Lane 0 is turned into none, which recalculates every lane of that run.
        if (isValidRun(run) && isValidLane(lane, true))
            recalcLanes(false, lane ? boost::optional<uint>(uint(lane)) : boost::none, run);
        break;
    }
    case RECALC_RUN: {
        const int run = message.value1.isValid() ? message.value1.toInt() : currentRun();
        if (isValidRun(run))
            recalcLanes(false, boost::none, run);
        break;
    }
    case RELOAD_RUN:
        reloadRun(message.value1);
        break;
    default:
        break;
    }
}

void SwimmingThread::resetHeatDisplay()
{
    if (program)
        program->takeHeatResetRequest();
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    // The running time is stopped and its flag lowered before the short pause, and the boards are
    // written only after it. The pause blocks the calling thread.
    if (runningRace)
        runningRace->runningTimeFlags[0] = false;
    ProgramPause::pause(RESET_PAUSE_MS);
    if (displayboard) {
        // Read once, so the bib and run sent below come from the same state of the board.
        const RunningDisplayboard::Shown shown = displayboard->shown.get();
        displayboard->putCommand(1, BOARD_SELECT, shown.bib, shown.run, Vek3Enum::QNO_LOGICAL_CHANNEL, BOARD_KIND);
        displayboard->putCommand(0, BOARD_BLANK, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                 BOARD_KIND);
        displayboard->putCommand(1, BOARD_BLANK, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                 BOARD_KIND);
    }
    if (runningRace)
        runningRace->runningTimeFlags[1] = true;
    // The old start is dropped before the page is told, so whoever reacts to the signals no longer
    // finds it.
    setPendingStart(EventPtr());
    emit runChanged(QString::number(currentRun()));
    emitLapNumbers();
}

void SwimmingThread::quitHandler()
{
    // First of all steps, so that whatever is woken or closed below already sees the quit when it
    // checks the gate.
    m_gate.requestQuit();
    if (m_keyControl->isBusy())
        m_keyControl->close();
    // A lane question ends when its thread is told to quit; a worker driven
    // on the GUI thread (tests) must not end that thread's loop.
    QThread *own = thread();
    if (own && own != QCoreApplication::instance()->thread())
        own->quit();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

void SwimmingThread::eventReceived()
{
    // The message does not contain the impulse, which stays in its buffer until a pass takes it.
    // This runs on the emitting thread and so touches nothing but the queue.
    Utils::postMessage(QUEUE, TAKE_EVENT);
}

// --- the heat being started

SwimmingThread::EventPtr SwimmingThread::getPendingStart() const
{
    // Unlike tableMutex this one is recursive, so a thread already holding it may call these
    // accessors.
    QMutexLocker lock(&startMutex);
    return pendingStart;
}

void SwimmingThread::setPendingStart(const EventPtr &event)
{
    QMutexLocker lock(&startMutex);
    // A null pointer clears the start, as connectForm and resetHeatDisplay do.
    pendingStart = event;
}

SwimmingThread::EventPtr SwimmingThread::getLeaderEvent() const
{
    QMutexLocker lock(&startMutex);
    return leaderEvent;
}

void SwimmingThread::setLeaderEvent(const EventPtr &event)
{
    // Shares the mutex with pendingStart, but each setter locks for itself: between two calls
    // another thread can see one changed and the other not yet.
    QMutexLocker lock(&startMutex);
    leaderEvent = event;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
