// PrgSwimming: construction, the page's init, the quit, the close of the
// worker, the relay of the operator's commands to the worker and the guarded
// access to it.

#include "programs/swimming/prgswimming.h"
#include "programs/programlinks.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/programpause.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "devices/systemhw.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/resultslistmodel.h"
#include "models/rundefinitionslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "programs/swimming/swimminglogging.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int QUEUE = SwimmingThread::QUEUE;
constexpr int WAKE_ONLY = -1;
constexpr int RECALC_LANE = 13;
constexpr int DISPLAY_TASK_ENTRY = 7;
constexpr qint64 DISPLAY_TASK_REFERENCE = 100;
constexpr uint DISPLAY_TASK_PERIOD_MS = 100;
constexpr qint64 DISPLAY_TASK_WINDOW = 5000;
constexpr int CONFIRM_MESSAGE_MS = 1500;
constexpr unsigned long CLOSE_PAUSE_MS = 150;

// framed("~PrgSwimming") gives the name between two rows of eight asterisks, which makes the steps
// of the shutdown easy to find in the log.
QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

// Null when there is no application, so callers test the result before use. The shared pointer
// held here is released on return; the raw pointer handed back does not keep the application
// alive.
CyclicHandlerEx *cyclicHandler()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->cyclicHandler() : nullptr;
}

} // namespace

// Makes the model of the editable results and publishes it under a name on the race. Only a
// recalled race takes its configuration from the stored entity; without an entity, without a code
// or with a code that fromCode does not find, configuration keeps its initial value.
PrgSwimming::PrgSwimming(RunningRace *race, QObject *parent)
    : TimingProgram(race, parent)
{
    m_editResultsModel = new ResultsListModel(race);
    m_editResultsModel->setResultMode(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX);
    if (race) {
        race->publish(QStringLiteral("EditResultsListModel"), m_editResultsModel);
        if (race->isNewRace() == Vek3Enum::RECALLED_RACE) {
            const auto entity = race->race();
            const auto code = entity ? entity->getidConfiguration() : nullptr;
            if (code) {
                if (const auto found = SwimmingConfigurations::fromCode(code->getidConfiguration()))
                    configuration = *found;
            }
        }
    }
}

// The order matters: the model's thread is closed first, then the published name is set to null,
// and only then is the model deleted, so that a look-up by name cannot return a deleted model.
PrgSwimming::~PrgSwimming()
{
    qCDebug(lcSwimming).noquote() << framed("Init ~PrgSwimming");
    m_editResultsModel->closeThread();
    if (m_race)
        m_race->publish(QStringLiteral("EditResultsListModel"), nullptr);
    delete m_editResultsModel;
    qCDebug(lcSwimming).noquote() << framed("~PrgSwimming");
}

QString PrgSwimming::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgSwimming/PrgSwimming.qml");
}

void PrgSwimming::printRaceHeader(bool withTitle)
{
    // The header is printed by the first operand, so it comes out whatever the other two say. The
    // lengths follow it only when printProgramHeader returned true.
    if (printProgramHeader(m_race, withTitle, ProgramSection::None) && isUsingSpecialLength && isOnlyManual())
        m_race->printer->printSwimmingLengths();
}

// --- the worker

bool PrgSwimming::hasWorker() const
{
    QMutexLocker lock(&m_workerMutex);
    return worker != nullptr;
}

// Runs read with m_workerMutex held and returns true, or returns false without calling it when
// there is no worker. closeThreads takes the pointer away under the same mutex, so the worker
// cannot be torn down while read is using it. Keep read short, since closeThreads and the other
// readers wait for it.
bool PrgSwimming::withWorker(const std::function<void(const SwimmingThread &)> &read) const
{
    QMutexLocker lock(&m_workerMutex);
    if (!worker)
        return false;
    read(*worker);
    return true;
}

// The same guard for callers that change the worker; the mutex covers the pointer and the whole
// call of change.
bool PrgSwimming::withWorker(const std::function<void(SwimmingThread &)> &change)
{
    QMutexLocker lock(&m_workerMutex);
    if (!worker)
        return false;
    change(*worker);
    return true;
}

// Copies the trial out under the lock, so the caller owns its copy and may keep it after the
// worker has gone. Without a race or a worker it is a default-constructed trial.
SwimmingTrial PrgSwimming::currentTrial() const
{
    SwimmingTrial trial;
    if (m_race)
        withWorker([&](const SwimmingThread &w) { trial = w.trial(int(m_race->currentRun())); });
    return trial;
}

int PrgSwimming::getLaneSide(uint trial, uint lane) const
{
    // Stays 0 when there is no worker to ask.
    int side = 0;
    withWorker([&](const SwimmingThread &w) { side = w.getLaneSide(int(trial), int(lane)); });
    return side;
}

void PrgSwimming::saveCurrentValues()
{
    if (worker)
        worker->saveCurrentRun();
}

void PrgSwimming::createWorker(QObject *form)
{
    // The worker is built before setWorker takes the mutex, so its construction does not hold up
    // readers; until the pointer is set they find no worker.
    setWorker(Utils::createWorker<SwimmingThread>(QStringLiteral("SwimmingThread"), this, form));
}

void PrgSwimming::setWorker(SwimmingThread *made)
{
    QMutexLocker lock(&m_workerMutex);
    worker = made;
}

// Called each time the page is shown. For a new or recalled race it makes the worker, runs the
// session menu if still needed, starts the thread and links the page; for an old race the worker
// already exists and only the buffered or recovered inputs are looked after. Both ways end in
// wakeWorker.
void PrgSwimming::init(QObject *form)
{
    if (!m_race)
        return;
    // Read once, because the status is set to OLD_RACE at the end while the steps in between still
    // depend on the first value.
    const Vek3Enum::RaceStatus status = m_race->isNewRace();
    m_race->setIsExitProgram(status != Vek3Enum::NEW_RACE);
    heatResetRequest = status == Vek3Enum::NEW_RACE;
    m_form = form;
    clearDisplayCaches();

    if (status == Vek3Enum::NEW_RACE || status == Vek3Enum::RECALLED_RACE) {
        // Made before the session menu, so a race closed meanwhile frees it.
        createWorker(form);
        if (!isSessionConfigured) {
            checkRunDefinition(1);
            createSessionMenu(true);
            const QSharedPointer<Application> application = applicationPointer;
            // The application may start closing while the menu is open. The thread is then not
            // started, the session is not marked as configured and the race keeps its status; the
            // worker already made is left for closeThreads.
            if (application && application->isClosing())
                return;
            isSessionConfigured = true;
            // Saved with the race next to the flag, so that the fact that the menu was completed
            // is on record beyond this object.
            m_race->saveValue(QStringLiteral("IsSessionConfigured"), QStringLiteral("1"));
        }
        worker->thread()->start(QThread::InheritPriority);
        // Paused at once, and resumed by wakeWorker only after the page's signals have been
        // linked.
        worker->pause();
        connectForm(form);
    } else {
        const QSharedPointer<Application> application = applicationPointer;
        if (application && application->raceRecovery())
            RawEventsListModel::resendAllEventsMessages();
        else if (application)
            application->isBufferedEvent(true, true);
    }
    // A page shown once must time too: the first init wakes the worker as a
    // later one does.
    wakeWorker();
    // From here on a later init takes the other branch and does not make a second worker over the
    // first.
    m_race->setIsNewRace(Vek3Enum::OLD_RACE);
    emit isDirectionRightToLeftChanged();
}

void PrgSwimming::wakeWorker()
{
    if (!worker)
        return;
    // Comes before resume, so a worker paused by init or onSetQuit is let go only after this call
    // has been made. The recalculation message and the status refresh follow once it may run.
    worker->recalcPendingEdits();
    worker->resume();
    Utils::postMessage(QUEUE, RECALC_LANE);
    emit uiStatusRefresh();
    worker->resumeAndRefresh();
}

void PrgSwimming::restartDisplayTask()
{
    CyclicHandlerEx *cyclic = cyclicHandler();
    if (!cyclic)
        return;
    // The callback captures this, so the event must be stopped before the program is destroyed;
    // onSetQuit and closeThreads both do so.
    cyclic->startCyclicEvent(DISPLAY_TASK_ENTRY, 0, DISPLAY_TASK_REFERENCE, DISPLAY_TASK_PERIOD_MS, 0,
                             [this](unsigned) { refreshDisplays(); }, DISPLAY_TASK_WINDOW);
}

// Links the page and the hardware to the slots and keeps every connection in m_connections, so
// that they can be cut together. With a null form only the hardware links are made.
void PrgSwimming::connectForm(QObject *form)
{
    // The old links go first: if they stayed, a second call would make each slot run twice for one
    // signal.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (form) {
        // These links are made by text, so a signature that does not match the page's signal or
        // the slot here is not caught when compiling and only fails at run time. Change both sides
        // together.
        linkPageSignals(form, this,
                        {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                         {SIGNAL(tableViewEventChanged(int)), SLOT(onTableViewEventChanged(int))},
                         {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                         {SIGNAL(enterInEdit()), SLOT(onEnterInEdit())},
                         {SIGNAL(quitFromEdit()), SLOT(onQuitFromEdit())},
                         {SIGNAL(setQuit()), SLOT(onSetQuit())},
                         {SIGNAL(handleBDispKey(bool)), SLOT(onHandleBDispKey(bool))},
                         {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))},
                         {SIGNAL(laneSelected(int)), SLOT(onLaneSelected(int))},
                         {SIGNAL(keyPressed(int, int)), SLOT(onKeyPressed(int, int))},
                         {SIGNAL(deleteLap(int, int, int, bool, bool)), SLOT(onDeleteLap(int, int, int, bool, bool))},
                         {SIGNAL(deleteManualLap(int, int, int)), SLOT(onDeleteManualLap(int, int, int))},
                         {SIGNAL(assignBackup(int, int, int)), SLOT(onAssignBackup(int, int, int))},
                         {SIGNAL(addLap(int, int, int)), SLOT(onAddLap(int, int, int))},
                         {SIGNAL(newTrial()), SLOT(onNewTrial())},
                         {SIGNAL(deleteTrial(int)), SLOT(onDeleteTrial(int))},
                         {SIGNAL(changeRun(int)), SLOT(onChangeRun(int))},
                         {SIGNAL(changeMaxLapNumber(int)), SLOT(onChangeMaxLapNumber(int))},
                         {SIGNAL(printRanking(int)), SLOT(onPrintRanking(int))},
                         {SIGNAL(editStartTime()), SLOT(onEditStartTime())},
                         {SIGNAL(printHeader()), SLOT(onPrintHeader())}},
                        m_connections);
    }
    const QSharedPointer<Application> application = applicationPointer;
    if (SystemHw *hardware = application ? application->systemHw() : nullptr) {
        linkLineLockChanges(*hardware, this, m_connections);
        linkLineLockHandles(*hardware, this, m_connections);
    }
}

// Answers true when the action must not go on because the worker still waits for a key entry. The
// operator then gets the error signal and a message for 1.5 seconds, and the entry itself is left
// as it is.
bool PrgSwimming::refuseWhileKeyEntry()
{
    if (!worker || !worker->isKeyEntryWaiting())
        return false;
    emit worker->keyControl().setError();
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->messageBox().show(tr("Please confirm the entered data"), CONFIRM_MESSAGE_MS);
    return true;
}

bool PrgSwimming::checkQuit()
{
    // True means that the program may quit, hence the negation: a refusal turns into false.
    return !refuseWhileKeyEntry();
}

void PrgSwimming::onSetQuit()
{
    if (refuseWhileKeyEntry())
        return;
    if (worker) {
        // Paused before its run is saved. The worker is not ended here: a later init can wake it
        // again, and closeThreads is what ends it.
        worker->pause();
        worker->saveCurrentRun();
    }
    if (m_race)
        m_race->setIsExitProgram(true);
    if (CyclicHandlerEx *cyclic = cyclicHandler())
        cyclic->stopCyclicEvent(DISPLAY_TASK_ENTRY);
    emit closing();
}

// Takes the program down from the outside in: first the signals that reach it, then the cyclic
// display task, then the worker. Every part is optional, so a second call, or one before init,
// finds nothing to stop and passes through.
void PrgSwimming::closeThreads()
{
    qCDebug(lcSwimming).noquote() << framed("Init stopThread PrgSwimming");
    // Cut first, so that no key, page or line signal linked here starts new work on a worker that
    // is about to end.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (worker)
        worker->saveCurrentRun();
    if (CyclicHandlerEx *cyclic = cyclicHandler()) {
        // A stop returns only once no callback of the event runs any more.
        cyclic->stopCyclicEvent(DISPLAY_TASK_ENTRY);
        ProgramPause::pause(CLOSE_PAUSE_MS);
        cyclic->stopRunningTime();
        ProgramPause::pause(CLOSE_PAUSE_MS);
    }
    if (worker) {
        // The quit goes out before the resume, so a paused worker wakes up with the quit already
        // requested instead of going back to its work.
        emit worker->quit();
        worker->resume();
        // Readers on other threads let go of it before it goes.
        SwimmingThread *stopping = nullptr;
        {
            QMutexLocker lock(&m_workerMutex);
            stopping = worker;
            worker = nullptr;
        }
        // Called without the mutex, so a thread that asks for the worker meanwhile is not blocked
        // but simply finds none. If the thread could not be stopped, the pointer is put back, and
        // hasWorker answers true again.
        if (!Utils::stopThread(&stopping, false)) {
            QMutexLocker lock(&m_workerMutex);
            worker = stopping;
        }
    }
    qCDebug(lcSwimming).noquote() << framed("stopThread PrgSwimming");
}

// --- settings with a notify of their own

void PrgSwimming::setConfiguration(SWEnum::Configuration value)
{
    if (configuration == int(value))
        return;
    configuration = int(value);
    emit configurationChanged();
}

void PrgSwimming::writeIsUsingBibNumbers(bool value)
{
    // The exchange stores the value and fetches the old one in a single step, so two threads
    // writing the same value cannot both see a change. From false, two writes of true signal once:
    // the first gets false back, the second true.
    if (isUsingBibNumbers.exchange(value) != value)
        emit isUsingBibNumbersChanged();
}

void PrgSwimming::writeIsLaneNumberFrom0(bool value)
{
    if (isLaneNumberFrom0.exchange(value) != value)
        emit isLaneNumberFrom0Changed();
}

void PrgSwimming::writeTotalLanes(uint value)
{
    if (totalLanes.exchange(value) != value)
        emit totalLanesChanged();
}

void PrgSwimming::setRightMenuMode(SWEnum::RightMenuMode mode)
{
    // The mode is stored as an int, so both sides are compared as ints. The signal goes out after
    // the new mode is stored, and a slot that reads it back gets the new one.
    if (rightMenuMode.exchange(int(mode)) != int(mode))
        emit rightMenuModeChanged();
}

void PrgSwimming::setIsStaticRankingOnDisplayboard(bool value)
{
    if (m_isStaticRankingOnDisplayboard == value)
        return;
    m_isStaticRankingOnDisplayboard = value;
    emit isStaticRankingOnDisplayboardChanged();
}

// --- slots

void PrgSwimming::onQuitFromSettings()
{
    Utils::postMessage(QUEUE, RECALC_LANE);
}

void PrgSwimming::onEnterInEdit()
{
    isInEdit = true;
}

void PrgSwimming::onQuitFromEdit()
{
    // Cleared before the message is posted, so the worker no longer finds the edit flag set by
    // this edit when it takes the message.
    isInEdit = false;
    Utils::postMessage(QUEUE, RECALC_LANE);
}

// Empty but needed: connectForm links the page's destroyed signal to it by name, and that link
// would fail without the slot.
void PrgSwimming::onQmlDestroyed(QObject *) {}

// The raw-events model's locked-line notice is empty in this build.
void PrgSwimming::onLineStatusStartLockedChanged(bool) {}
void PrgSwimming::onLineStatusLapLockedChanged(bool) {}
void PrgSwimming::onLineStatusStopLockedChanged(bool) {}
void PrgSwimming::onLineStatusAuxLockedChanged(bool) {}
void PrgSwimming::onLineStatusStartLockedHandle() {}
void PrgSwimming::onLineStatusLapLockedHandle() {}
void PrgSwimming::onLineStatusStopLockedHandle() {}
void PrgSwimming::onLineStatusAuxLockedHandle() {}

void PrgSwimming::onAllLineStatusLockedHandle()
{
    RawEventsListModel::handleAllLocked(RawEventsListModel::EventPtr());
}

void PrgSwimming::onTableViewEventChanged(int)
{
    // The row number is not passed on; the message only carries the code -1.
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

void PrgSwimming::onHandleBDispKey(bool altPressed)
{
    // Loaded once into a local, so the pointer tested is the one used even if the race's board
    // changes meanwhile. The key acts only together with Alt and works as a toggle: a cleared
    // board is enabled again, any other is cleared.
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (!altPressed || !board)
        return;
    if (board->isDisplayboardCleared())
        board->reenable(false, true);
    else
        board->clear(true, false);
}

void PrgSwimming::onHandleLampKey(bool altPressed)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (altPressed && light)
        light->modifyAutoSequence();
}

void PrgSwimming::onKeyPressed(int key, int modifiers)
{
    if (worker)
        worker->onKeyPressed(key, modifiers);
}

void PrgSwimming::onStatusLineEvent(uint physicalChannel, bool isFalling)
{
    if (worker)
        worker->onStatusLineEvent(physicalChannel, isFalling);
}

void PrgSwimming::onDeleteLap(int run, int lane, int lap, bool forceDeleteManual, bool createExtraEvent)
{
    // The page sends signed numbers while the worker takes unsigned ones. Run and lane are checked
    // before the conversion, because uint(-1) would become 4294967295; a refused request is
    // dropped without a message. The other lap slots follow the same pattern.
    if (worker && SwimmingThread::isValidRun(run) && SwimmingThread::isValidLane(lane, true))
        worker->onDeleteLap(uint(run), uint(lane), uint(lap), forceDeleteManual, createExtraEvent);
}

void PrgSwimming::onDeleteManualLap(int run, int lane, int lap)
{
    if (worker && SwimmingThread::isValidRun(run) && SwimmingThread::isValidLane(lane, true))
        worker->onDeleteManualLap(uint(run), uint(lane), uint(lap));
}

void PrgSwimming::onAssignBackup(int run, int lane, int lap)
{
    if (worker && SwimmingThread::isValidRun(run) && SwimmingThread::isValidLane(lane, true))
        worker->onAssignBackup(uint(run), uint(lane), uint(lap));
}

void PrgSwimming::onAddLap(int run, int lane, int lap)
{
    if (worker && SwimmingThread::isValidRun(run) && SwimmingThread::isValidLane(lane, true))
        worker->onAddLap(uint(run), uint(lane), uint(lap));
}

void PrgSwimming::onNewTrial()
{
    if (worker)
        worker->onNewTrial();
}

void PrgSwimming::onDeleteTrial(int run)
{
    if (worker && SwimmingThread::isValidRun(run))
        worker->onDeleteTrial(uint(run));
}

void PrgSwimming::onChangeRun(int newRun)
{
    if (worker && SwimmingThread::isValidRun(newRun))
        worker->onChangeRun(uint(newRun));
}

void PrgSwimming::onChangeMaxLapNumber(int maxLapNumber)
{
    // A negative number is ignored before it could turn into a huge unsigned one; 0 is passed on
    // to the worker.
    if (worker && maxLapNumber >= 0)
        worker->onChangeMaxLapNumber(uint(maxLapNumber));
}

void PrgSwimming::onPrintRanking(int printoutType)
{
    if (worker)
        worker->onPrintRanking(printoutType);
}

// The worker is called directly between the two signals, so the page shows the edit status until
// that call returns. Without a worker the status is set and put back at once.
void PrgSwimming::onEditStartTime()
{
    emit uiStatusChanged(SWEnum::STATUS_EDIT_START_TIME);
    if (worker)
        worker->onEditStartTime();
    emit uiStatusChanged(SWEnum::STATUS_DEFAULT);
}

void PrgSwimming::onRightMenuModeChanged()
{
    if (m_race && m_race->resultsModel)
        m_race->resultsModel->refresh();
}

void PrgSwimming::onPrintHeader()
{
    if (worker)
        worker->onPrintHeader();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
