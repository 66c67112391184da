/*
 * Runs the stopwatch program behind its page: it owns the worker, links the page and the line
 * locks to its slots, and polls the lap hold-off timer and the start light. The first init creates
 * the worker and starts its thread; each init resumes it and starts the poll. onSetQuit only
 * suspends the worker and stops the poll, so a later init can go on with the same worker, while
 * closeThreads ends it. The poll's cache is guarded by m_pollMutex, the worker's events by its
 * eventMutex. Before a worker exists the getters give empty or default values.
 */
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "programs/programlinks.h"
#include "programs/startlightpoll.h"
#include "programs/unconfirmedentry.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "programs/simplestopwatch/simplestopwatchlogging.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The one software timer that pollSema reports and clampLapHoldoff shortens.
constexpr int LAP_HOLD_TIMER = 14;
// startPoll and stopPoll have to name the same entry, or the poll would go on after a stop.
constexpr int POLL_ENTRY = 7;
constexpr qint64 POLL_DELTA_TICKS = 100;
constexpr uint POLL_PERIOD_MS = 100;
constexpr qint64 POLL_WINDOW_TICKS = 5000;
// Given to the board in place of a channel when there is no last event.
constexpr int NO_LOGICAL_CHANNEL = 65531;

// The configuration each code sets already when a recalled race is built.
const struct
{
    const char *code;
    SSEnum::Configuration configuration;
} RECALLED_CONFIGURATIONS[] = {
    {"SS_AT", SSEnum::NORMAL_MODE_CRONO_BASE}, {"SS_AB", SSEnum::NORMAL_MODE_CRONO_BASE},
    {"SS_CA", SSEnum::NORMAL_MODE_CRONO_BASE}, {"SS_CO", SSEnum::COUNTDOWN},
    {"SS_CY", SSEnum::NORMAL_MODE_CRONO_BASE}, {"SS_MO", SSEnum::AUTOMOBILISMO},
    {"SS_PL", SSEnum::CRONO_BASE_PARTITA},     {"SS_RE", SSEnum::NORMAL_MODE_CRONO_BASE},
    {"SS_IP", SSEnum::CRONO_IPPODROMI},
};

// May be null, so each use in this code tests it first.
Application *application()
{
    return applicationPointer.data();
}

// Null without an application; the poll is then neither started nor stopped.
CyclicHandlerEx *cyclicHandler()
{
    Application *app = application();
    return app ? app->cyclicHandler() : nullptr;
}

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

// Follows race, entity and configuration one by one. A null at any step gives an empty string,
// which equals no code in the table above.
QString configurationCode(const RunningRace *race)
{
    const auto entity = race ? race->race() : nullptr;
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
}

// The raw-event model's locked-line operation: the emulator has no
// locked-events popup, so it shows nothing.
void handleLockedLine(const QString &, const QMap<int, bool> &, bool, const Entities::EntityPtr<Entities::Event> &) {}

} // namespace

PrgSimpleStopwatch::PrgSimpleStopwatch(RunningRace *race, QObject *parent)
    : TimingProgram(race, parent)
{
    // Signals carrying these types across threads are queued, and Qt can copy the arguments only
    // if the types are registered under the name the signals use.
    qRegisterMetaType<SSEnum::Status>("Wenlo::Vek3::UI::SSEnum::Status");
    qRegisterMetaType<SSEnum::UiStatus>("Wenlo::Vek3::UI::SSEnum::UiStatus");
    if (race && race->isNewRace() == Vek3Enum::RECALLED_RACE && race->race()) {
        // A code that is not in the table leaves configuration at the value it already had.
        const QString code = configurationCode(race);
        for (const auto &entry : RECALLED_CONFIGURATIONS) {
            if (code == QLatin1String(entry.code)) {
                configuration = entry.configuration;
                break;
            }
        }
    }
    emit configurationChanged();
}

// Only logs. The poll's callback holds this object, so the poll must have been stopped before, by
// closeThreads or onSetQuit.
PrgSimpleStopwatch::~PrgSimpleStopwatch()
{
    qCDebug(lcSimpleStopwatch).noquote() << framed("Init ~PrgSimpleStopwatch");
    qCDebug(lcSimpleStopwatch).noquote() << framed("~PrgSimpleStopwatch");
}

// Depends on the configuration at the time of the call; a caller has to ask again after a change.
QString PrgSimpleStopwatch::timingPageUrl() const
{
    if (configuration == SSEnum::COUNTDOWN)
        return QStringLiteral("qrc:/prgs/PrgSimpleStopwatch/PrgCountdown.qml");
    return QStringLiteral("qrc:/prgs/PrgSimpleStopwatch/PrgSimpleStopwatch.qml");
}

QString PrgSimpleStopwatch::menuPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgSimpleStopwatch/MenuSimpleStopwatch.qml");
}

// --- life

void PrgSimpleStopwatch::init(QObject *form)
{
    if (!m_race)
        return;
    // The race's state is read here and for later below, before the end of this method overwrites
    // it with OLD_RACE.
    const bool isNew = m_race->isNewRace() == Vek3Enum::NEW_RACE;
    m_race->setIsExitProgram(!isNew);
    m_race->isJustOpened = isNew;
    m_form = form;
    // The page entered again while the worker exists.
    const bool later = m_race->isNewRace() == Vek3Enum::OLD_RACE && worker;
    // Comes after later is settled: for a race already marked OLD_RACE but without a worker, the
    // new worker would otherwise make this look like a return to the page.
    if (!worker)
        createWorker(form);
    {
        // With an empty cache the next poll treats the timer count as changed and sends it, so a
        // page entered again gets the current gauge at once. The lock keeps a running poll from
        // seeing the cache half replaced.
        QMutexLocker lock(&m_pollMutex);
        m_poll = PollCache();
    }
    // The inputs that came while the page was left.
    Application *app = application();
    if (app && later) {
        if (app->raceRecovery())
            RawEventsListModel::resendAllEventsMessages();
        else
            app->isBufferedEvent(true, true);
    }
    // The first call too lets the worker run: a page calls init once.
    worker->resume();
    // The block time may have become shorter since the hold-off began.
    clampLapHoldoff();
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
    emit uiStatusRefresh();
    // Started after the cache was cleared, so its first call already reports the gauge.
    startPoll();
    // From here on the race counts as opened, and the next init takes the path of a return while
    // the worker exists.
    m_race->setIsNewRace(Vek3Enum::OLD_RACE);
}

// The thread is started last, when the worker exists and the page and hardware are linked.
void PrgSimpleStopwatch::createWorker(QObject *form)
{
    worker = Utils::createWorker<SimpleStopwatchThread>(QStringLiteral("SimpleStopwatchThread"), this, form);
    connectForm(form);
    connectLineStatus();
    worker->thread()->start(QThread::InheritPriority);
}

// Works without a page too. The links are collected in m_connections so that closeThreads can cut
// them.
void PrgSimpleStopwatch::connectForm(QObject *form)
{
    if (!form)
        return;
    // The page may lack some of these signals; only those it has are linked.
    linkPageSignals(form, this,
                    {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                     {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                     {SIGNAL(setQuit()), SLOT(onSetQuit())},
                     {SIGNAL(handleBDispKey(bool)), SLOT(onHandleBDispKey(bool))},
                     {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))}},
                    m_connections);
}

void PrgSimpleStopwatch::connectLineStatus()
{
    SystemHw *hardware = application() ? application()->systemHw() : nullptr;
    if (!hardware)
        return;
    linkLineLockChanges(*hardware, this, m_connections);
    linkLineLockHandles(*hardware, this, m_connections);
}

// The callback captures this, so the poll must not outlive the object. A second init goes through
// here again with the same entry.
void PrgSimpleStopwatch::startPoll()
{
    if (CyclicHandlerEx *cyclic = cyclicHandler())
        cyclic->startCyclicEvent(POLL_ENTRY, 0, POLL_DELTA_TICKS, POLL_PERIOD_MS, 0,
                                 [this](unsigned slot) { pollSema(slot); }, POLL_WINDOW_TICKS);
}

// Must not be called with m_pollMutex held: a running pollSema would wait for the mutex while the
// stop waits for pollSema.
void PrgSimpleStopwatch::stopPoll()
{
    // A stop returns only once no call of the poll runs any more.
    if (CyclicHandlerEx *cyclic = cyclicHandler())
        cyclic->stopCyclicEvent(POLL_ENTRY);
}

// The order matters: first the links are cut so that no page or line signal comes in during the
// shutdown, then the values are saved while the worker still exists, then the poll and the running
// time stop, and the worker's thread goes last.
void PrgSimpleStopwatch::closeThreads()
{
    qCDebug(lcSimpleStopwatch).noquote() << framed("Init stopThread PrgSimpleStopwatch");
    // qAsConst keeps the loop from detaching the shared container.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (worker)
        worker->saveCurrentValues();
    stopPoll();
    if (CyclicHandlerEx *cyclic = cyclicHandler())
        cyclic->stopRunningTime();
    if (worker) {
        emit worker->quit();
        // After onSetQuit the worker is suspended; it has to run again to act on the quit just
        // emitted.
        worker->resume();
        Utils::stopThread(&worker, false);
    }
    qCDebug(lcSimpleStopwatch).noquote() << framed("stopThread PrgSimpleStopwatch");
}

void PrgSimpleStopwatch::saveCurrentValues()
{
    if (worker)
        worker->saveCurrentValues();
}

// The pointer is copied out under the worker's mutex, so the caller works with its own copy after
// the lock is released.
Entities::EntityPtr<Entities::Event> PrgSimpleStopwatch::getLastEvent() const
{
    if (!worker)
        return {};
    QMutexLocker lock(&worker->eventMutex);
    return worker->lastEvent;
}

// Locks like getLastEvent; the locked-line handle slots pass the result on.
Entities::EntityPtr<Entities::Event> PrgSimpleStopwatch::getCurrentEvent() const
{
    if (!worker)
        return {};
    QMutexLocker lock(&worker->eventMutex);
    return worker->currentEvent;
}

void PrgSimpleStopwatch::printAllData(int bibNumber, int run, bool isOffline)
{
    if (worker)
        worker->printAllData(uint(bibNumber), uint(run), true, isOffline);
}

// --- the poll

void PrgSimpleStopwatch::pollSema(unsigned)
{
    // Held for the whole call, because init replaces the cache under the same mutex.
    QMutexLocker lock(&m_pollMutex);
    if (Application *app = application()) {
        TimerSoftware &timer = app->softwareTimer(LAP_HOLD_TIMER);
        const unsigned count = timer.counter().get();
        // Only a change is sent: the counts 120, 120, 119 give two signals. An empty cache counts
        // as a change.
        if (!m_poll.lastGaugeCount || *m_poll.lastGaugeCount != count) {
            m_poll.lastGaugeCount = count;
            // The idle value marks a stopped timer and is no remaining time, so the gauge shows 0
            // for it.
            emit timerGaugeChanged(count == TimerSoftware::IDLE_VALUE ? 0 : int(count), timeLapBlocked);
            // The hold-off is over: the timer goes idle.
            if (count == 0)
                timer.stop();
        }
    }
    // Loaded once into a local, so the test and the later use see the same pointer.
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (!light)
        return;
    const QPair<QString, int> lamp = light->getSemaTime();
    // The last state and text are handed in from the cache for comparison, so that
    // emitStartLightChange has only the difference to report.
    const StartLightChange change = updateStartLight(lamp, m_poll.lastLightState, m_poll.lastLightText);
    emitStartLightChange(*this, change, lamp);
}

// Shortens a running hold-off to the present block time and never lengthens it: with a limit of
// 300, a count of 800 becomes 300 and a count of 200 stays.
void PrgSimpleStopwatch::clampLapHoldoff()
{
    Application *app = application();
    if (!app)
        return;
    TimerSoftware &timer = app->softwareTimer(LAP_HOLD_TIMER);
    // Copied once so that the tests and the new count use one value. A negative limit leaves the
    // timer alone and is ruled out before the cast to unsigned.
    const int limit = timeLapBlocked;
    if (timer.isRunning() && limit >= 0 && timer.counter().get() > unsigned(limit))
        timer.counter().set(unsigned(limit));
}

// --- the page

bool PrgSimpleStopwatch::refusesUnconfirmedEntry()
{
    // Without a worker there is no key entry to wait for, so nothing is refused.
    return worker && refuseUnconfirmedEntry(worker->getKeyControl());
}

bool PrgSimpleStopwatch::checkQuit()
{
    return !refusesUnconfirmedEntry();
}

// An unconfirmed entry stops the exit before anything has changed. Otherwise the worker is told to
// suspend before its values are saved, and closing is emitted last, when the poll has stopped. The
// worker is kept for a return to the page.
void PrgSimpleStopwatch::onSetQuit()
{
    if (refusesUnconfirmedEntry())
        return;
    if (worker)
        worker->suspend();
    if (m_race)
        m_race->setIsExitProgram(true);
    if (worker)
        worker->saveCurrentValues();
    stopPoll();
    emit closing();
}

// Settings may have lowered the block time, so a running hold-off is cut to it before the reload
// is posted.
void PrgSimpleStopwatch::onQuitFromSettings()
{
    clampLapHoldoff();
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
}

// Deliberately empty; connectForm links the page's destroyed signal to it.
void PrgSimpleStopwatch::onQmlDestroyed(QObject *) {}

// With Alt the key switches the board between cleared and enabled. Without Alt it puts the current
// bib and run on the board again: a locked board shows the bib even without an event, an unlocked
// one starts the running time only if there is a last event to take the channel from.
void PrgSimpleStopwatch::onHandleBDispKey(bool altPressed)
{
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (!board)
        return;
    if (altPressed) {
        if (board->readCleared())
            board->reenable(false, true);
        else
            board->clear(true, false);
        return;
    }
    // A cleared board stays cleared until the key is pressed with Alt.
    if (board->readCleared() || !worker)
        return;
    const Entities::EntityPtr<Entities::Event> last = getLastEvent();
    const auto bib = RunningDisplayboard::OptionalUint(worker->currentBibNumber.load());
    // m_race needs no further test from here on, since a board was found through it.
    const int run = int(m_race->currentRun());
    if (board->isLocked)
        board->showBibNumber(0, bib, run, last ? int(last->getLogicalChannel()) : NO_LOGICAL_CHANNEL);
    else if (last)
        board->startRunningTime(0, bib, run, int(last->getLogicalChannel()));
}

// Without Alt the lamp key has no effect here.
void PrgSimpleStopwatch::onHandleLampKey(bool altPressed)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (altPressed && light)
        light->modifyAutoSequence();
}

// This slot and the three after it differ only in their line. They pass on the new lock state
// without an event, and only while the race has the popup display switched on.
void PrgSimpleStopwatch::onLineStatusStartLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handleLockedLine(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), isLocked, {});
}

void PrgSimpleStopwatch::onLineStatusLapLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handleLockedLine(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), isLocked, {});
}

void PrgSimpleStopwatch::onLineStatusStopLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handleLockedLine(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), isLocked, {});
}

void PrgSimpleStopwatch::onLineStatusAuxLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handleLockedLine(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), isLocked, {});
}

// The handle slots do not ask for the popup setting; they pass the worker's current event and a
// lock state of false.
void PrgSimpleStopwatch::onLineStatusStartLockedHandle()
{
    if (m_race)
        handleLockedLine(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), false, getCurrentEvent());
}

void PrgSimpleStopwatch::onLineStatusLapLockedHandle()
{
    if (m_race)
        handleLockedLine(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), false, getCurrentEvent());
}

void PrgSimpleStopwatch::onLineStatusStopLockedHandle()
{
    if (m_race)
        handleLockedLine(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), false, getCurrentEvent());
}

void PrgSimpleStopwatch::onLineStatusAuxLockedHandle()
{
    if (m_race)
        handleLockedLine(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), false, getCurrentEvent());
}

// Goes straight to the raw-event model, with an empty event pointer and without needing a race.
void PrgSimpleStopwatch::onAllLineStatusLockedHandle()
{
    RawEventsListModel::handleAllLocked(RawEventsListModel::EventPtr());
}

// --- edit permissions

SSEnum::Status PrgSimpleStopwatch::workerStatus() const
{
    // No worker counts as reset, so the edit rules below treat the stopwatch as not started.
    return worker ? worker->getStatus() : SSEnum::RESET_STATE;
}

SSEnum::UiStatus PrgSimpleStopwatch::workerUiStatus() const
{
    return worker ? worker->getUiStatus() : SSEnum::STATUS_DEFAULT;
}

// The bib stays editable during a run if isHandleBibNumber is set, otherwise only in reset. Unlike
// the two rules below, this one holds for CRONO_IPPODROMI too.
bool PrgSimpleStopwatch::canEditBibNumber() const
{
    return workerUiStatus() == SSEnum::STATUS_DEFAULT && (isHandleBibNumber || workerStatus() == SSEnum::RESET_STATE);
}

bool PrgSimpleStopwatch::canEditRun() const
{
    return configuration != SSEnum::CRONO_IPPODROMI && workerUiStatus() == SSEnum::STATUS_DEFAULT
           && workerStatus() == SSEnum::RESET_STATE;
}

bool PrgSimpleStopwatch::canEditMaxLapNumber() const
{
    // During a run the lap number can be edited only if a limit is already in force, in the race
    // or in currentLapToBeStop; with both at 0 it is locked until the run ends.
    const uint lapToBeStop = m_race ? m_race->lapToBeStop() : 0;
    return configuration != SSEnum::CRONO_IPPODROMI && workerUiStatus() == SSEnum::STATUS_DEFAULT
           && (workerStatus() != SSEnum::RUNNING_STATE || lapToBeStop != 0 || currentLapToBeStop != 0);
}

// --- properties

void PrgSimpleStopwatch::setIsPrintStartTime(bool value)
{
    // exchange stores the value and returns the old one in a single step, so setting the same
    // value again emits nothing.
    if (isPrintStartTime.exchange(value) != value)
        emit isPrintStartTimeChanged();
}

void PrgSimpleStopwatch::setIsHandleBibNumber(bool value)
{
    if (isHandleBibNumber.exchange(value) != value)
        emit isHandleBibNumberChanged();
}

void PrgSimpleStopwatch::setIsAlwaysInEdit(bool value)
{
    if (isAlwaysInEdit.exchange(value) != value)
        emit isAlwaysInEditChanged();
}

void PrgSimpleStopwatch::setIsSingleCountdown(bool value)
{
    // Returning early avoids a needless save to the race as well as the signals.
    if (isSingleCountdown.exchange(value) == value)
        return;
    // Saved as "1" or "0" before the signals go out, so a listener finds the stored value up to
    // date.
    if (m_race)
        m_race->saveValue(QStringLiteral("IsSingleCountdown"), QString::number(value ? 1 : 0));
    emit isSingleCountdownChanged();
    emit uiStatusRefresh();
}

void PrgSimpleStopwatch::setConfiguration(SSEnum::Configuration value)
{
    if (configuration.exchange(value) != value)
        emit configurationChanged();
}

// Gives the worker's current bib with the race's current run, and only in the two modes tested
// below; in the others, or without a worker or race, there is no next starter.
boost::optional<TimingProgram::NextStarter> PrgSimpleStopwatch::nextStarter() const
{
    // Read once, so both comparisons judge the same mode even if it changes meanwhile.
    const int mode = configuration;
    const SimpleStopwatchThread *thread = worker;
    if (!thread || !m_race || (mode != SSEnum::NORMAL_MODE_CRONO_BASE && mode != SSEnum::COUNTDOWN))
        return boost::none;
    NextStarter next;
    next.bib = unsigned(thread->currentBibNumber.load());
    next.run = int(m_race->currentRun());
    return next;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
