/*
 * Owns the three workers of a single-start race (start, lap and finish), each on a thread of its
 * own, and links them with the page. init either builds the workers or re-initialises those that
 * exist, and closeThreads ends them together. An edit status from a worker passes through
 * onSiEditStatusChanged to one of the activate methods, which make the other two lines yield
 * before the chosen line takes the keys. A cyclic callback compares counters, board, gauges and
 * start light with a cache and emits only what differs. The worker pointers change under
 * m_startWorkerGate, and the cyclic callbacks must be stopped before the workers are deleted.
 */
#include "programs/singlestart/prgsinglestart.h"
#include "programs/programlinks.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/semaenum.h"
#include "app/msgbox.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "programs/singlestart/setdata.h"
#include "programs/singlestart/singlestartlogging.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <array>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int START_QUEUE = 0;
constexpr int STOP_QUEUE = 2;
constexpr int REINIT = 4;
constexpr int BOARD_PAUSE_TIMER = 0;
constexpr int START_EDIT_TIMER = 27;
constexpr int LAP_EDIT_TIMER = 28;
constexpr int STOP_EDIT_TIMER = 29;
constexpr int REFRESH_ENTRY = 7;
constexpr int BOARD_GROUP_0_RUNNING_TIME_ENTRY = 3;
constexpr qint64 REFRESH_DELTA_TICKS = 100;
constexpr uint REFRESH_PERIOD_MS = 100;
constexpr qint64 REFRESH_WINDOW_TICKS = 5000;
// Must equal the length of BLINK_PATTERN, since refreshBoard indexes the pattern with a step
// counted modulo this value.
constexpr int BLINK_STEPS = 16;
// Compared as a whole code in refreshBoard, while the two values below are single bits tested with
// a mask.
constexpr int RUNNING_TIME_COMMAND = 512;
constexpr int RESULT_COMMAND_BIT = 128;
constexpr int NO_BIB_COMMAND_BIT = 64;
constexpr int QSTART = 0;
// The finish's logical channel: the line lock is asked with it, and a board command carrying it
// counts as a finish, any other as a lap.
constexpr int QSTOP = 65535;
constexpr uint RUNNING_TIME_FORMAT = 0x2023;
constexpr int QUIT_MESSAGE_MS = 1500;
// A line's statuses start at DISABLED; ENABLED, ACTIVE and SUSPENDED follow.
constexpr int ENABLED = 1;
constexpr int ACTIVE = 2;
constexpr int SUSPENDED = 3;

const char BLINK_PATTERN[] = "1111222211112222";

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

// May return null, so callers test the result before they use it.
Application *application()
{
    return applicationPointer.data();
}

bool isArmed(int timer)
{
    Application *app = application();
    return app && app->softwareTimer(timer).isRunning();
}

// A worker's line, its statuses counted from the line's DISABLED status.
struct Line
{
    SingleStartWorker *worker;
    int base;

    // An offset from base lets one piece of code serve all three lines. It relies on each line's
    // statuses following one another in the enum, so that START_EDIT_ACTIVE less
    // START_EDIT_DISABLED gives 2, as LAP_EDIT_ACTIVE less LAP_EDIT_DISABLED does.
    int status() const { return int(worker->editStatus()) - base; }
    void setStatus(int offset) { worker->setEditStatus(SIEnum::EditStatus(base + offset)); }
};

// Suspends an active other line, disables the rest; a suspended line stays so.
void yieldEdit(SingleStartWorker *worker, int base)
{
    if (!worker)
        return;
    Line line{worker, base};
    if (line.status() == ACTIVE) {
        // The status is set after the suspend, so takeEdit can later tell an interrupted entry
        // from a line that was merely disabled.
        worker->suspend();
        line.setStatus(SUSPENDED);
    } else if (line.status() != SUSPENDED) {
        line.setStatus(0);
    }
}

// Remembers value and tells whether it is new. An empty last counts as changed, so the first
// refresh after a cache reset emits its signal whatever the value is.
template <class Value>
bool changed(boost::optional<Value> &last, const Value &value)
{
    if (last && *last == value)
        return false;
    last = value;
    return true;
}

} // namespace

PrgSingleStart::PrgSingleStart(RunningRace *race, QObject *parent)
    : TimingProgram(race, parent)
    , m_workerStopWaits(Utils::STOP_THREAD_WAITS)
{
    // Qt needs these names registered before it can carry the types in signals queued from one
    // thread to another.
    qRegisterMetaType<SetDataPtr>("SetData");
    // The workers' signals name them in full.
    qRegisterMetaType<SIEnum::EditStatus>("Wenlo::Vek3::UI::SIEnum::EditStatus");
    qRegisterMetaType<SIEnum::UiStatus>("Wenlo::Vek3::UI::SIEnum::UiStatus");
    qRegisterMetaType<StartThread *>("StartThread*");
    qRegisterMetaType<StopThread *>("StopThread*");
    qRegisterMetaType<LapThread *>("LapThread*");
}

PrgSingleStart::~PrgSingleStart()
{
    qCDebug(lcSingleStart).noquote() << framed("Init ~PrgSingleStart");
    qCDebug(lcSingleStart).noquote() << framed("~PrgSingleStart");
}

// --- life

void PrgSingleStart::init(QObject *form)
{
    if (!m_race)
        return;
    // Re-initialising needs a race already marked old and all three workers. If one is missing, as
    // after a complete closeThreads, the workers are built anew.
    const bool later = m_race->isNewRace() == Vek3Enum::OLD_RACE && startThread && stopThread && lapThread;
    // Cleared before initLater starts the cyclic refresh, because onCyclicRefresh returns at once
    // while this flag is set.
    m_race->setIsExitProgram(false);
    m_form = form;
    if (later)
        initLater();
    else
        initFirst(form);
    {
        // The refresh may be running already, so the cache is replaced under its mutex. Emptied
        // values make the next refresh send them to the page again.
        QMutexLocker lock(&m_cacheMutex);
        m_cache = RefreshCache();
    }
    // Set last, as the choice above reads the former state. The next init then takes the later
    // path, provided the workers still exist.
    m_race->setIsNewRace(Vek3Enum::OLD_RACE);
}

void PrgSingleStart::initFirst(QObject *form)
{
    // The order matters: the workers are created, published and connected, and only then do their
    // threads start, so a status change emitted early in a thread already finds its receiver.
    Workers made;
    made.start = Utils::createWorker<StartThread>(QStringLiteral("StartThread"), this, form);
    made.stop = Utils::createWorker<StopThread>(QStringLiteral("StopThread"), this, form);
    made.lap = Utils::createWorker<LapThread>(QStringLiteral("LapThread"), this, form);
    setWorkers(made);
    connectForm(form);
    for (SingleStartWorker *worker : {static_cast<SingleStartWorker *>(startThread),
                                      static_cast<SingleStartWorker *>(stopThread),
                                      static_cast<SingleStartWorker *>(lapThread)}) {
        // Each connection is kept in m_connections, which lets closeThreads cut them all before
        // the workers wind down.
        m_connections.append(
            connect(worker, &SingleStartWorker::editStatusChanged, this, &PrgSingleStart::onSiEditStatusChanged));
    }
    m_connections.append(connect(m_race, &RunningRace::currentRunChanged, this, &PrgSingleStart::onCurrentRunChanged));
    {
        QMutexLocker gate(&m_startWorkerGate);
        // Opened under the gate before the threads start; closeThreads shuts it again as its first
        // step.
        m_startWorkerOpen = true;
    }
    if (SystemHw *hardware = application() ? application()->systemHw() : nullptr) {
        linkLineLockChanges(*hardware, this, m_connections);
        linkLineLockHandles(*hardware, this, m_connections);
    }
    // Started after everything else is in place. InheritPriority gives the workers the priority of
    // the thread that calls init.
    startThread->thread()->start(QThread::InheritPriority);
    stopThread->thread()->start(QThread::InheritPriority);
    lapThread->thread()->start(QThread::InheritPriority);
}

void PrgSingleStart::connectForm(QObject *form)
{
    if (!form)
        return;
    // The page may lack some of these signals; only those it has are linked.
    linkPageSignals(form, this,
                    {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                     {SIGNAL(keyPressed(int, int)), SLOT(onKeyPressed(int, int))},
                     {SIGNAL(tableViewEventChanged(int)), SLOT(onTableViewEventChanged(int))},
                     {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                     {SIGNAL(handleBDispKey(bool)), SLOT(onHandleBDispKey(bool))},
                     {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))},
                     {SIGNAL(isInMenu(bool)), SLOT(onIsInMenu(bool))}},
                    m_connections);
}

void PrgSingleStart::initLater()
{
    if (application() && application()->raceRecovery())
        RawEventsListModel::resendAllEventsMessages();
    else if (application())
        application()->isBufferedEvent(true, true);
    // Each line's fields are its worker's: the re-init runs on that thread,
    // after the worker's start-up, and the line takes the re-init code once
    // it has run.
    StartThread *start = startThread;
    // The lambda holds its own copy of the pointer and so does not read the member from the
    // worker's thread, where closeThreads could be setting it to null meanwhile.
    start->runOnOwnThread([start] {
        start->reinit();
        Utils::postMessage(START_QUEUE, REINIT);
    });
    StopThread *stop = stopThread;
    stop->runOnOwnThread([stop] {
        stop->reinit();
        Utils::postMessage(STOP_QUEUE, REINIT);
    });
    LapThread *lap = lapThread;
    // The lap line is re-initialised like the others but gets no REINIT message.
    lap->runOnOwnThread([lap] { lap->reinit(); });
    // After a re-init the finish line holds the edit. This may suspend a start or lap line that
    // was active, so the three resume calls have to come after it.
    activateStopEdit();
    startThread->resume();
    stopThread->resume();
    lapThread->resume();
    emit uiStatusRefresh();
    // The callback captures this, so the entry must be stopped before the program object goes;
    // closeThreads does that.
    if (CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr)
        cyclic->startCyclicEvent(REFRESH_ENTRY, 0, REFRESH_DELTA_TICKS, REFRESH_PERIOD_MS, 0,
                                 [this](unsigned slot) { onCyclicRefresh(slot); }, REFRESH_WINDOW_TICKS);
}

// Ends the three workers in steps: cut the links, save the values, stop the cyclic callbacks, tell
// the workers to quit, wait for all of them, then delete them. If one does not end in time, none
// is deleted and the pointers stay for another call.
void PrgSingleStart::closeThreads()
{
    qCDebug(lcSingleStart).noquote() << framed("Init stopThread PrgSingleStart");
    {
        QMutexLocker gate(&m_startWorkerGate);
        m_startWorkerOpen = false;
    }
    // From here on a status emitted by an ending worker no longer reaches onSiEditStatusChanged,
    // which could otherwise move the edit to a line that is closing.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Done while the workers still exist, since the values are saved through them.
    saveCurrentValues();
    // A stop returns only once no callback of the event runs any more.
    if (CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr) {
        cyclic->stopCyclicEvent(REFRESH_ENTRY);
        cyclic->stopRunningTime();
    }
    const std::array<SingleStartWorker *, 3> lines{{startThread, lapThread, stopThread}};
    // Quit is emitted before the resume, so a paused worker that wakes up already has the request
    // to end.
    const auto wake = [&lines](const char *text) {
        qCDebug(lcSingleStart).noquote() << framed(text);
        for (SingleStartWorker *worker : lines) {
            if (worker) {
                emit worker->quit();
                worker->resume();
            }
        }
    };
    const auto running = [&lines] {
        return std::any_of(lines.begin(), lines.end(),
                           [](const SingleStartWorker *worker) { return worker && worker->thread()->isRunning(); });
    };
    wake("resume the lines");
    // The workers read one another (the start line's number and edit
    // status), so none is deleted while another still runs: all three end,
    // or all three are kept and a later call tries again. Each line's wait
    // starts when the one before ended or gave up. A worker may end in a
    // blocking call into this thread (a store of the events model, a field
    // search): this thread serves it while it waits.
    const qint64 waitMs = qint64(m_workerStopWaits + 1) * qint64(Utils::STOP_THREAD_WAIT_MS);
    const qint64 askAgainMs = 1000;
    for (const SingleStartWorker *line : lines) {
        if (!line)
            continue;
        const QDeadlineTimer ends(waitMs);
        QDeadlineTimer askAgain(askAgainMs);
        // Ends when the line's thread has finished or its time is up. Until then the step below
        // wakes all lines again once a second, as a worker may have paused anew after the first
        // wake.
        Utils::pumpEventsUntil([&] { return !line->thread()->isRunning() || ends.hasExpired(); },
                               [&] {
                                   if (!askAgain.hasExpired())
                                       return;
                                   wake("resume the lines again");
                                   askAgain.setRemainingTime(askAgainMs);
                               });
    }
    // A worker may have started the running time again before it ended; its
    // ticks read the stop worker, which goes next.
    if (CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr)
        cyclic->stopRunningTime();
    if (running()) {
        for (const SingleStartWorker *worker : lines) {
            if (worker && worker->thread()->isRunning())
                qCCritical(lcSingleStart).noquote()
                    << QStringLiteral("Thread %1 did not stop after %2 ms; it keeps running, the other lines wait with it")
                           .arg(worker->thread()->objectName())
                           .arg(waitMs);
        }
        return;
    }
    // The members become null under the gate before the deletion begins, so a later nextStarter or
    // generatedStartStored finds no worker. The local copy keeps the pointers that stopThread
    // needs.
    Workers ended = workers();
    setWorkers(Workers());
    qCDebug(lcSingleStart).noquote() << framed("stopThread workers");
    Utils::stopThread(&ended.start, false, boost::none, m_workerStopWaits);
    Utils::stopThread(&ended.lap, false, boost::none, m_workerStopWaits);
    Utils::stopThread(&ended.stop, false, boost::none, m_workerStopWaits);
    qCDebug(lcSingleStart).noquote() << framed("stopThread PrgSingleStart");
}

// Takes the three pointers in one locked step, so a caller sees either the whole set or none of
// it, not a mixture from the middle of setWorkers.
PrgSingleStart::Workers PrgSingleStart::workers() const
{
    QMutexLocker gate(&m_startWorkerGate);
    Workers now;
    now.start = startThread;
    now.lap = lapThread;
    now.stop = stopThread;
    return now;
}

void PrgSingleStart::setWorkers(const Workers &workers)
{
    QMutexLocker gate(&m_startWorkerGate);
    startThread = workers.start;
    lapThread = workers.lap;
    stopThread = workers.stop;
}

QString PrgSingleStart::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgSingleStart/PrgSingleStart.qml");
}

void PrgSingleStart::saveCurrentValues()
{
    if (startThread)
        startThread->saveCurrentValues();
    if (lapThread)
        lapThread->saveValues();
    if (stopThread)
        stopThread->saveCurrentValues();
}

void PrgSingleStart::applyConfiguration()
{
    if (!m_race)
        return;
    // The later steps build on the earlier ones: defaults first, then the preset, then the
    // parameters stored for an old race. A new race has nothing stored yet, so its values are
    // saved instead.
    resetRaceDefaults();
    applyPresetOfCode();
    if (m_race->isNewRace() == Vek3Enum::NEW_RACE)
        m_race->saveRaceParameters(QString());
    else
        m_race->loadRaceParameters(QString());
    emit isShowRankLapChanged();
}

Vek3Enum::DisplayMode PrgSingleStart::currentDisplayMode() const
{
    if (!m_race)
        return Vek3Enum::NO_DISPLAY_MODE;
    const Vek3Enum::DisplayMode mode = m_race->displayMode();
    // An enabled forerunner replaces the run, total and lap displays, but the group display is
    // kept.
    if (m_race->isForerunnerEnabled() && mode != Vek3Enum::SHOW_GROUP)
        return Vek3Enum::SHOW_FORERUNNER;
    return mode;
}

// --- the edit

namespace {

// Gives the line of worker the edit, once the other lines have yielded it.
void takeEdit(PrgSingleStart &program, SingleStartWorker *worker, int base)
{
    if (!worker)
        return;
    Line line{worker, base};
    // An interrupted entry goes straight back to active, and its UI status is sent again so that
    // the page returns to the field the operator was in.
    if (line.status() == SUSPENDED) {
        worker->resume();
        line.setStatus(ACTIVE);
        emit program.uiStatusChanged(worker->uiStatus());
        return;
    }
    // Only a line coming from disabled announces its UI status; one that was enabled or active has
    // not given up the edit.
    if (line.status() == 0)
        emit program.uiStatusChanged(worker->uiStatus());
    if (worker->isPaused())
        worker->resume();
    // This also lowers an active line to enabled. On the way through onSiEditStatusChanged that
    // does not last, because the active status is set again right after the activation.
    line.setStatus(ENABLED);
}

} // namespace

void PrgSingleStart::activateStartEdit()
{
    // The other lines yield first, so that no two lines are active at the same time. The two
    // activate methods below keep the same order.
    yieldEdit(stopThread, SIEnum::STOP_EDIT_DISABLED);
    yieldEdit(lapThread, SIEnum::LAP_EDIT_DISABLED);
    takeEdit(*this, startThread, SIEnum::START_EDIT_DISABLED);
}

void PrgSingleStart::activateLapEdit()
{
    // Group starts time no laps from the keyboard.
    if (m_race && m_race->programType() == 1)
        return;
    yieldEdit(stopThread, SIEnum::STOP_EDIT_DISABLED);
    yieldEdit(startThread, SIEnum::START_EDIT_DISABLED);
    takeEdit(*this, lapThread, SIEnum::LAP_EDIT_DISABLED);
}

void PrgSingleStart::activateStopEdit()
{
    yieldEdit(startThread, SIEnum::START_EDIT_DISABLED);
    yieldEdit(lapThread, SIEnum::LAP_EDIT_DISABLED);
    takeEdit(*this, stopThread, SIEnum::STOP_EDIT_DISABLED);
}

void PrgSingleStart::onSiEditStatusChanged(SIEnum::EditStatus status)
{
    Application *app = application();
    if (app && (app->isRaceClosing() || app->isClosing()))
        return;
    SingleStartWorker *worker = nullptr;
    // Each status leads to its own worker, but only an active one moves the edit. Enabled and
    // disabled are just set on the worker below.
    switch (status) {
    case SIEnum::START_EDIT_DISABLED:
    case SIEnum::START_EDIT_ENABLED:
    case SIEnum::START_EDIT_ACTIVE:
        worker = startThread;
        if (worker && status == SIEnum::START_EDIT_ACTIVE)
            activateStartEdit();
        break;
    case SIEnum::LAP_EDIT_DISABLED:
    case SIEnum::LAP_EDIT_ENABLED:
    case SIEnum::LAP_EDIT_ACTIVE:
        worker = lapThread;
        if (worker && status == SIEnum::LAP_EDIT_ACTIVE)
            activateLapEdit();
        break;
    case SIEnum::STOP_EDIT_DISABLED:
    case SIEnum::STOP_EDIT_ENABLED:
    case SIEnum::STOP_EDIT_ACTIVE:
        worker = stopThread;
        if (worker && status == SIEnum::STOP_EDIT_ACTIVE)
            activateStopEdit();
        break;
    default:
        // Suspended statuses end here. They are set by yieldEdit and need no further handling.
        return;
    }
    if (!worker)
        return;
    // Has to follow the activation above, which leaves the line enabled rather than active.
    worker->setEditStatus(status);
    if (worker->isPaused())
        worker->resume();
    // The focus comes last, when the worker runs again and carries its active status.
    if (status == SIEnum::START_EDIT_ACTIVE)
        startThread->refocus();
    else if (status == SIEnum::LAP_EDIT_ACTIVE)
        lapThread->refocus();
    else if (status == SIEnum::STOP_EDIT_ACTIVE)
        stopThread->refocus();
}

void PrgSingleStart::enterInEditMenu()
{
    setIsInEdit(true);
    if (Application *app = application()) {
        // Stopping the timers keeps a timed entry from running out, and so being ended by its
        // time-out key, while the operator works in the edit menu.
        for (int timer : {START_EDIT_TIMER, LAP_EDIT_TIMER, STOP_EDIT_TIMER})
            app->softwareTimer(timer).stop();
    }
}

// Returns true when the program may be left. The start, lap and finish lines are asked in this
// order, and the first open entry shows its message and refuses. A line is open while its edit
// timer runs, its entry is suspended, or it waits for a number or for the start line's edit.
bool PrgSingleStart::checkQuit()
{
    const auto refuse = [](const QString &text) {
        if (Application *app = application())
            app->messageBox().show(text, QUIT_MESSAGE_MS);
        return false;
    };
    if (isArmed(START_EDIT_TIMER) || (startThread && startThread->editStatus() == SIEnum::START_EDIT_SUSPENDED)
        || (startThread && startThread->isAwaitingNumber))
        return refuse(tr("Confirm bib number at start"));
    if (isArmed(LAP_EDIT_TIMER) || (lapThread && lapThread->editStatus() == SIEnum::LAP_EDIT_SUSPENDED)
        || (lapThread && lapThread->waitingForStartEdit))
        return refuse(tr("Confirm bib number at intermediate"));
    if (isArmed(STOP_EDIT_TIMER) || (stopThread && stopThread->editStatus() == SIEnum::STOP_EDIT_SUSPENDED)
        || (stopThread && stopThread->waitingForStartEdit))
        return refuse(tr("Confirm bib number at arrival"));
    for (SingleStartWorker *worker : {static_cast<SingleStartWorker *>(startThread),
                                      static_cast<SingleStartWorker *>(stopThread),
                                      static_cast<SingleStartWorker *>(lapThread)}) {
        // Catches typed data not yet confirmed on a line that passed the checks above; the error
        // is set on that line's own key control.
        if (worker && worker->isKeyEntryWaiting()) {
            emit worker->keyControl().setError();
            return refuse(tr("Please confirm the entered data"));
        }
    }
    return true;
}

int PrgSingleStart::startUiStatus() const
{
    return startThread ? int(startThread->uiStatus()) : 0;
}

int PrgSingleStart::lapUiStatus() const
{
    return lapThread ? int(lapThread->uiStatus()) : 0;
}

int PrgSingleStart::stopUiStatus() const
{
    return stopThread ? int(stopThread->uiStatus()) : 0;
}

int PrgSingleStart::editLineUiStatus() const
{
    const Line lines[] = {{startThread, SIEnum::START_EDIT_DISABLED},
                          {stopThread, SIEnum::STOP_EDIT_DISABLED},
                          {lapThread, SIEnum::LAP_EDIT_DISABLED}};
    // An active line is the one being typed into; else the one keys open.
    for (int wanted : {ACTIVE, ENABLED}) {
        // All lines are checked for active before any is checked for enabled: with the start line
        // enabled and the lap line active, the lap line's status is returned. Among equals the
        // order is start, finish, lap.
        for (const Line &line : lines) {
            if (line.worker && line.status() == wanted)
                return int(line.worker->uiStatus());
        }
    }
    return 0;
}

// --- refresh

void PrgSingleStart::onCyclicRefresh(unsigned)
{
    if (!m_race || m_race->isExitProgram())
        return;
    // Held for the whole refresh, so init cannot replace the cache between two of its parts.
    QMutexLocker lock(&m_cacheMutex);
    refreshMemories(m_cache);
    refreshBoard(m_cache);
    refreshEditGauges(m_cache);
    refreshStartLight(m_cache);
}

void PrgSingleStart::refreshMemories(RefreshCache &cache)
{
    // Each line pairs its own buffer with the one for its locked inputs, three numbers higher: 0
    // and 3, 2 and 5, 1 and 4. The lap line counts as locked as soon as any line is.
    const struct
    {
        LineMemory &memory;
        bool locked;
        int buffer;
        int lockedBuffer;
        void (PrgSingleStart::*signal)(QString);
    } lines[] = {
        {cache.start, m_race->isLineLocked(QSTART), 0, 3, &PrgSingleStart::startMemoryChanged},
        {cache.lap, m_race->isAnyLineLocked(), 2, 5, &PrgSingleStart::lapMemoryChanged},
        {cache.stop, m_race->isLineLocked(QSTOP), 1, 4, &PrgSingleStart::stopMemoryChanged},
    };
    for (const auto &line : lines) {
        const int count = RawEventsListModel::eventCount(line.buffer);
        const int lockedCount = RawEventsListModel::eventCount(line.lockedBuffer);
        LineMemory &memory = line.memory;
        if (line.locked == memory.shownLocked && count == memory.shownCount && lockedCount == memory.shownLockedCount)
            continue;
        memory.shownLocked = line.locked;
        memory.count = memory.shownCount = count;
        memory.lockedCount = memory.shownLockedCount = lockedCount;
        // With 3 waiting inputs the text is "3" for an unlocked line without locked inputs, "3#2"
        // with 2 of them, and "3#0" for a locked line that has none.
        QString text = QString::number(count);
        if (line.locked || lockedCount != 0)
            text += QLatin1Char('#') + QString::number(lockedCount);
        // Emits the line's memory signal.
        (this->*line.signal)(text);
    }
}

void PrgSingleStart::refreshBoard(RefreshCache &cache)
{
    // Runs from 0 to 15 and round again. The pattern holds each digit for four steps, so the shown
    // status alternates every four refreshes.
    cache.blink = (cache.blink + 1) % BLINK_STEPS;
    RunningDisplayboard *board = m_race->displayboard;
    const RunningDisplayboard::LastCommand last = board ? board->lastCommand.get() : RunningDisplayboard::LastCommand();
    CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr;

    // The running time is tested first and needs its cyclic entry as well as the code. Otherwise
    // the result bit decides: code 192 (128 and 64) on the finish channel shows "T" and, because
    // of the 64, no bib below. Without a board the default command is evaluated.
    QString status;
    if (last.code == RUNNING_TIME_COMMAND && cyclic && cyclic->cyclicEvent(BOARD_GROUP_0_RUNNING_TIME_ENTRY))
        status = QLatin1Char(BLINK_PATTERN[cache.blink]);
    else if (last.code & RESULT_COMMAND_BIT)
        status = last.logicalChannel == QSTOP ? QStringLiteral("T") : QStringLiteral("L");
    if (changed(cache.boardStatus, status))
        emit statusDisplayboardChanged(status);

    const boost::optional<int> bib = board ? board->shown.get().bib : boost::none;
    const QString number =
        (last.code & NO_BIB_COMMAND_BIT) || !bib || *bib == 0 ? QString() : QString::number(*bib);
    if (changed(cache.boardNumber, number))
        emit numberDisplayboardChanged(number);

    int gauge = 0;
    Application *app = application();
    if (app && board && app->softwareTimer(BOARD_PAUSE_TIMER).isRunning()) {
        const qint64 remaining = app->softwareTimer(BOARD_PAUSE_TIMER).counter().get();
        const qint64 pause = last.logicalChannel == QSTOP ? board->stopPause : board->lapPause;
        // The share of the pause still left, in percent: 1500 of 6000 gives 25. A zero pause would
        // divide by zero, and a remainder above the pause would exceed 100, so both leave the
        // gauge at 0.
        if (pause != 0 && remaining <= pause)
            gauge = int(remaining * 100 / pause);
    }
    if (changed(cache.boardGauge, gauge))
        emit gaugeDisplayboardChanged(gauge);
}

void PrgSingleStart::refreshEditGauges(RefreshCache &cache)
{
    Application *app = application();
    if (!app)
        return;
    // An idle timer shows an empty gauge.
    const auto remaining = [app](int timer) {
        const TimerSoftware &software = app->softwareTimer(timer);
        return software.isRunning() ? int(software.counter().get()) : 0;
    };
    const int start = remaining(START_EDIT_TIMER);
    // The full time goes along so that the page can scale the gauge. Only the remaining time is
    // compared, so a new full time alone sends nothing.
    if (changed(cache.startGauge, start))
        emit timerStartGaugeChanged(start, int(startEditTime));
    const int lap = remaining(LAP_EDIT_TIMER);
    if (changed(cache.lapGauge, lap))
        emit timerLapGaugeChanged(lap, int(lapEditTime));
    const int stop = remaining(STOP_EDIT_TIMER);
    if (changed(cache.stopGauge, stop))
        emit timerStopGaugeChanged(stop, int(stopEditTime));
}

void PrgSingleStart::refreshStartLight(RefreshCache &cache)
{
    Sema *light = m_race->sema;
    if (!light)
        return;
    const QPair<QString, int> lamp = light->getSemaTime();
    // The colour and the text are compared apart, since the text can change while the lamp stays
    // the same.
    if (changed(cache.semaColor, lamp.second)) {
        // At most one lamp is lit. The yellow and pixel colours share the yellow lamp, and an
        // unknown colour switches all three off.
        switch (lamp.second) {
        case SemaEnum::SEMA_COLOR_RED:
            emit semaRedChanged(true);
            emit semaGreenChanged(false);
            emit semaYellowChanged(false);
            break;
        case SemaEnum::SEMA_COLOR_YELLOW:
        case SemaEnum::SEMA_COLOR_PIXEL:
        case SemaEnum::SEMA_COLOR_YELLOW_PIXEL:
            emit semaYellowChanged(true);
            emit semaRedChanged(false);
            emit semaGreenChanged(false);
            break;
        case SemaEnum::SEMA_COLOR_GREEN:
            emit semaGreenChanged(true);
            emit semaRedChanged(false);
            emit semaYellowChanged(false);
            break;
        default:
            emit semaYellowChanged(false);
            emit semaRedChanged(false);
            emit semaGreenChanged(false);
            break;
        }
    }
    if (changed(cache.semaText, lamp.first))
        emit semaTimeChanged(lamp.first);
}

void PrgSingleStart::onStopRunningTimeTick(unsigned)
{
    if (!m_race || !m_race->isInitialized() || !stopThread)
        return;
    // Guards the data of the run on course while the start, the offset and the last passage are
    // read, so that the three belong together.
    QMutexLocker lock(&stopThread->startMutex);
    const qint64 now = DateTime::getDateTime();
    const Entities::EntityPtr<Entities::Event> start = onCourse.startEvent;
    if (!start || !start->getTicks())
        return;
    const qint64 startTicks = *start->getTicks();
    qint64 elapsed = 0;
    // For the total, the offset of earlier time is added: now 10000, start 4000 and offset 2500
    // give 8500. A lap counts from the last passage, or from the start while there is none with a
    // time. Other modes show no running time.
    switch (currentDisplayMode()) {
    case Vek3Enum::SHOW_MANCHE:
    case Vek3Enum::SHOW_FORERUNNER:
        elapsed = now - startTicks;
        break;
    case Vek3Enum::SHOW_TOTAL:
        elapsed = now + onCourse.totalOffset.value_or(0) - startTicks;
        break;
    case Vek3Enum::SHOW_LAP: {
        const Entities::EntityPtr<Entities::Event> passage = onCourse.lastPassage;
        elapsed = now - (passage && passage->getTicks() ? *passage->getTicks() : startTicks);
        break;
    }
    default:
        return;
    }
    // Whole days go into a text of their own, which stays empty below one day; two and a half days
    // give "2".
    const qint64 days = elapsed / DateTime::QH24;
    const QString dateText = days != 0 ? QString::number(days) : QString();
    const QString timeText = DateTime::displayTime(elapsed, RUNNING_TIME_FORMAT, m_race->isOnlySeconds());
    // Released before the signal, so that a directly connected slot does not run with the mutex
    // held and cannot block on it.
    lock.unlock();
    emit stopTimeChanged(timeText, dateText);
}

// --- properties

void PrgSingleStart::setIsFastEditActive(bool value)
{
    // The exchange stores the new value and returns the old one in a single step. If two threads
    // set the same new value, only the first sees a difference and emits. The setters below work
    // the same way.
    if (m_isFastEditActive.exchange(value) != value)
        emit isFastEditActiveChanged();
}

void PrgSingleStart::setAutoSkip(SIEnum::SkipMode value)
{
    // An unchanged value returns here, so it is neither announced nor written to the race's stored
    // values again.
    if (autoSkip.exchange(value) == value)
        return;
    emit autoSkipChanged();
    if (m_race)
        m_race->saveValue(QStringLiteral("AutoSkip"), QString::number(int(value)));
}

void PrgSingleStart::setIsRiduzorev(bool value)
{
    if (m_isRiduzorev.exchange(value) != value)
        emit isRiduzorevChanged();
}

void PrgSingleStart::setIsShowRankLap(bool value)
{
    if (isShowRankLap.exchange(value) != value)
        emit isShowRankLapChanged();
}

void PrgSingleStart::setIsInEdit(bool value)
{
    if (isInEdit.exchange(value) != value)
        emit isInEditChanged();
}

void PrgSingleStart::setLapMode(SIEnum::LapMode value)
{
    if (lapMode.exchange(value) == value)
        return;
    emit lapModeChanged();
    if (m_race)
        m_race->saveValue(QStringLiteral("LapMode"), QString::number(int(value)));
}

void PrgSingleStart::setNumberInEditMenu(uint value)
{
    // The stored number is an int, so value is converted on both sides to compare like with like.
    if (numberInEditMenu.exchange(int(value)) != int(value))
        emit numberInEditMenuChanged();
}

void PrgSingleStart::setFlagInEditMenu(uint value)
{
    if (flagInEditMenu.exchange(int(value)) != int(value))
        emit flagInEditMenuChanged();
}

void PrgSingleStart::setRightMenuMode(SIEnum::RightMenuMode value)
{
    if (m_rightMenuMode.exchange(value) != value)
        emit rightMenuModeChanged();
}

void PrgSingleStart::onIsInMenu(bool value)
{
    // Only stored: unlike the setters above, no change signal follows.
    isInMenu = value;
}

boost::optional<TimingProgram::NextStarter> PrgSingleStart::nextStarter() const
{
    // Taken through workers(), so the pointer is read under the gate. No worker gives an empty
    // result, which differs from a starter whose bib is unset.
    const StartThread *worker = workers().start;
    if (!worker)
        return boost::none;
    NextStarter next;
    // A bib of 0 or below leaves next.bib unset, while the run is still reported.
    if (const int bib = worker->startNumber; bib > 0)
        next.bib = unsigned(bib);
    next.run = worker->startRun.load();
    return next;
}

void PrgSingleStart::generatedStartStored(int bib, int run)
{
    // Does nothing once closeThreads has taken the workers out.
    if (StartThread *worker = workers().start)
        worker->addToCurrentGroup(bib, run);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
