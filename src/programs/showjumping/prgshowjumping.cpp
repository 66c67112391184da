/*
 * Keeps the settings of the current run on the GUI thread and steers the worker that times the
 * riders. init starts or resumes that worker, onSetQuit only pauses it and closeThreads ends it. A
 * new bib or changed run settings are posted to PROGRAM_QUEUE instead of being written into the
 * worker. The queries at the end answer the other layers from the settings, the worker's state or
 * onCourse.
 */
#include "programs/showjumping/prgshowjumping.h"
#include "programs/programlinks.h"
#include "programs/startlightpoll.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/raceconfiguration.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QDebug>
#include <QThread>

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr qint64 AUX_BIT_FLAG = 8;
// Annulled, did not arrive, disqualified.
constexpr qint64 AUX_SEARCH_EXCLUDED_FLAGS = 800;
// Run 1 has 100 as its second phase and run 2 has 101, so second phases are tested with >= and not
// with ==.
constexpr int RUNS_OF_SECOND_PHASE = 100;
constexpr int PHASE_MODE = 1;
const QString TABLE_A = QStringLiteral("A");
constexpr int WAKE_ONLY = -1;
constexpr int BIB_MESSAGE = 2;
constexpr int RUN_SETTINGS_MESSAGE = 15;
constexpr int QUIT_MESSAGE_MS = 1500;
constexpr uint FORERUNNER_BIB = 1;
constexpr uint NO_BIB_BEFORE_FORERUNNER = 64999;
constexpr uint BOARD_CHANNEL = 65535;
// The concourse type whose second phase goes on from the first one's time.
constexpr int TWO_PHASES_CONS = 1;

Application *application()
{
    return applicationPointer.data();
}

// Equal unless the difference is above a 10^12th of the smaller value.
bool fuzzyEqual(double a, double b)
{
    // The tolerance scales with the smaller value, so 0 equals only 0: a held 0.0 against 4.0
    // gives 4e12 <= 0, which is false, while 4.0 against itself gives 0 <= 4.
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

PrgShowJumping::PrgShowJumping(RunningRace *race, QObject *parent) : TimingProgram(race, parent)
{
}

// Drops the links kept in m_connections but does not end the worker: closeThreads does that and
// has to run before.
PrgShowJumping::~PrgShowJumping()
{
    qDebug() << "********Init ~PrgShowJumping********";
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        QObject::disconnect(connection);
    qDebug() << "********~PrgShowJumping********";
}

QString PrgShowJumping::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgShowJumping/PrgShowJumping.qml");
}

int PrgShowJumping::status() const
{
    return worker ? int(worker->status) : int(SJEnum::RESET_STATE);
}

// --- property setters

void PrgShowJumping::writeConcourseType(SJEnum::ConcourseType value)
{
    if (concourseType == value)
        return;
    concourseType = value;
    emit concourseTypeChanged();
}

// The race's ranking follows this setting: true clears rankingPenaltyFlag and orders penalties
// descending, false sets the flag and orders them ascending. The race is touched only on a change,
// so writing the default false at the start leaves it as it was.
void PrgShowJumping::setIsSubtractPenaltyIfMaxTime(bool value)
{
    if (isSubtractPenaltyIfMaxTime == value)
        return;
    isSubtractPenaltyIfMaxTime = value;
    if (m_race) {
        m_race->rankingPenaltyFlag = !value;
        m_race->setPenaltyOrder(value ? Vek3Enum::PENALTY_DESC : Vek3Enum::PENALTY_ASC);
    }
}

void PrgShowJumping::setMaxNumberInRank(uint value)
{
    if (maxNumberInRank == value)
        return;
    maxNumberInRank = value;
    if (RankingsListModelEx *rankings = m_race ? m_race->rankingModel : nullptr)
        rankings->maxRankingRows = value;
}

bool PrgShowJumping::setAvailablePenalty(double &held, double value, const char *key)
{
    if (fuzzyEqual(held, value))
        return false;
    held = value;
    // Saved with six significant digits: 2.5 stays 2.5 but 1.2345678 is saved as 1.23457, while
    // held keeps the full value.
    if (m_race)
        m_race->saveValue(QLatin1String(key), QString::number(value, 'g', 6));
    return true;
}

bool PrgShowJumping::setAvailableTimeCorrection(qint64 &held, qint64 value, const char *key)
{
    if (held == value)
        return false;
    held = value;
    if (m_race)
        m_race->saveValue(QLatin1String(key), QString::number(value));
    return true;
}

void PrgShowJumping::setAvailablePenalty1(double value)
{
    if (setAvailablePenalty(availablePenalty1, value, "AvailablePenalty1"))
        emit availablePenalty1Changed();
}

void PrgShowJumping::setAvailablePenalty2(double value)
{
    if (setAvailablePenalty(availablePenalty2, value, "AvailablePenalty2"))
        emit availablePenalty2Changed();
}

void PrgShowJumping::setAvailablePenalty3(double value)
{
    if (setAvailablePenalty(availablePenalty3, value, "AvailablePenalty3"))
        emit availablePenalty3Changed();
}

void PrgShowJumping::setAvailableTimeCorrection1(qint64 value)
{
    if (setAvailableTimeCorrection(availableTimeCorrection1, value, "AvailableTimeCorrection1"))
        emit availableTimeCorrection1Changed();
}

void PrgShowJumping::setAvailableTimeCorrection2(qint64 value)
{
    if (setAvailableTimeCorrection(availableTimeCorrection2, value, "AvailableTimeCorrection2"))
        emit availableTimeCorrection2Changed();
}

void PrgShowJumping::setAvailableTimeCorrection3(qint64 value)
{
    if (setAvailableTimeCorrection(availableTimeCorrection3, value, "AvailableTimeCorrection3"))
        emit availableTimeCorrection3Changed();
}

void PrgShowJumping::setRightMenuMode(SJEnum::RightMenuMode value)
{
    if (rightMenuMode == value)
        return;
    rightMenuMode = value;
    emit rightMenuModeChanged();
}

// --- life

void PrgShowJumping::applyRaceConfiguration()
{
    // Runs first, so that what it sets is in place when a new race saves its parameters, and a
    // recalled race loads its own values afterwards.
    configShowJumping();
    applyRaceParameters(m_race);
}

void PrgShowJumping::init(QObject *form)
{
    if (!m_race)
        return;
    // Read before anything changes it: the end of init sets OLD_RACE, while the exit flag and the
    // choice below need the status the race came with.
    const Vek3Enum::RaceStatus raceStatus = m_race->isNewRace();
    m_race->setIsExitProgram(raceStatus != Vek3Enum::NEW_RACE);
    m_form = form;
    // Only a new or recalled race without a worker gets one. Later calls find OLD_RACE and take
    // the other branch, which turns to the raw events instead, with a different call during a race
    // recovery.
    if (!worker && (raceStatus == Vek3Enum::NEW_RACE || raceStatus == Vek3Enum::RECALLED_RACE))
        startWorker(form);
    else if (Application *app = application()) {
        if (!app->raceRecovery())
            RawEventsListModel::isBufferedEvent(true, true);
        else
            RawEventsListModel::resendAllEventsMessages();
    }
    // Every call, the first one too, ends with a running worker that reloads
    // the run's settings.
    if (worker) {
        worker->resumeWorker();
        Utils::postMessage(PROGRAM_QUEUE, RUN_SETTINGS_MESSAGE, int(m_race->currentRun()), QVariant());
        emit uiStatusRefresh();
        // The page shows the status the worker last told, which it may have
        // told before the page listened.
        if (form)
            QMetaObject::invokeMethod(form, "showStatus", Q_ARG(QVariant, int(worker->notifiedStatus.load())));
    }
    startStartLightPoll(scheduler(), [this](unsigned slot) { pollStartLight(slot); });
    {
        // The poll runs on another thread, hence the lock. Forgetting the last state makes the
        // next poll report the light to the page even if it has not changed.
        std::lock_guard<std::mutex> lock(startLightMutex);
        lastStartLightState = boost::none;
        lastStartLightText = boost::none;
    }
    m_race->setIsNewRace(Vek3Enum::OLD_RACE);
    if (RankingsListModelEx *rankings = m_race->rankingModel)
        rankings->redoRanking(true, false);
}

// The thread starts only at the end, so that the page's signals and the line locks are already
// linked when the worker begins to run.
void PrgShowJumping::startWorker(QObject *form)
{
    worker = Utils::createWorker<ShowJumpingThread>(QStringLiteral("ShowJumpingThread"), this, form);
    if (form) {
        // form is a plain QObject here, so the page's own signals are named as text and matched at
        // run time; a changed signature shows only then.
        linkPageSignals(form, this,
                        {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                         {SIGNAL(tableViewEventChanged(int)), SLOT(onTableViewEventChanged(int))},
                         {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                         {SIGNAL(setQuit()), SLOT(onSetQuit())},
                         {SIGNAL(handleBDispKey(bool)), SLOT(onHandleBDispKey(bool))},
                         {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))}},
                        m_connections);
    }
    if (SystemHw *hardware = application() ? application()->systemHw() : nullptr) {
        linkLineLockHandles(*hardware, this, m_connections);
    }
    worker->thread()->start(QThread::InheritPriority);
}

void PrgShowJumping::saveCurrentValues()
{
    // The values are atomics of the worker: read here, never waiting for it.
    if (worker)
        worker->saveCurrentValues();
}

// The order matters. The values are saved while the worker is alive; the poll and the running time
// stop next, because the running-time routine reads the worker; only then is the worker told to
// quit. quit is emitted before resumeWorker, so that a worker paused by onSetQuit wakes with the
// request already sent.
void PrgShowJumping::closeThreads()
{
    qDebug() << "********Init stopThread PrgShowJumping********";
    if (worker)
        worker->saveCurrentValues();
    if (CyclicHandlerEx *handler = scheduler()) {
        stopStartLightPoll(handler);
        handler->stopRunningTime();
    }
    if (worker) {
        emit worker->quit();
        worker->resumeWorker();
        Utils::stopThread(&worker, false);
    }
    qDebug() << "********stopThread PrgShowJumping********";
}

// --- slots

void PrgShowJumping::onSetQuit()
{
    // Asked before anything is touched, so a refusal leaves the worker, the poll and the exit flag
    // as they were.
    if (!checkQuit())
        return;
    // Paused and not ended, so that init can resume it when the page shows again.
    if (worker)
        worker->pauseWorker();
    if (m_race)
        m_race->setIsExitProgram(true);
    if (worker)
        worker->saveCurrentValues();
    stopStartLightPoll(scheduler());
    emit closing();
}

CyclicHandlerEx *PrgShowJumping::scheduler() const
{
    if (cyclicHandler)
        return cyclicHandler;
    // The application starts its scheduler after a race may have opened.
    return application() ? application()->cyclicHandler() : nullptr;
}

void PrgShowJumping::pollStartLight(unsigned)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (!light)
        return;
    const QPair<QString, int> shown = light->getSemaTime();
    StartLightChange change;
    {
        // Only the comparison with the last state is under the lock. The signals go out after its
        // release, since a slot called directly may need startLightMutex, as init does, and a
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(startLightMutex);
        change = updateStartLight(shown, lastStartLightState, lastStartLightText);
    }
    emitStartLightChange(*this, change, shown);
}

void PrgShowJumping::onQuitFromSettings()
{
    Utils::postMessage(PROGRAM_QUEUE, RUN_SETTINGS_MESSAGE, int(m_race ? m_race->currentRun() : 0), QVariant());
}

void PrgShowJumping::onQmlDestroyed(QObject *)
{
}

// Picks the start of the phase being ridden: the first one's for HORSE_RUNNING and
// HORSE_RUNNING_1, the second one's for HORSE_RUNNING_2. Null in other statuses and without a
// worker, and handed on like that by onAllLineStatusLockedHandle.
EventPtr PrgShowJumping::getRunningStartEvent() const
{
    if (!worker)
        return EventPtr();
    const int current = worker->status;
    // The return value is built before the locker is destroyed, so the event pointer is copied
    // while eventsMutex is still held.
    QMutexLocker lock(&worker->eventsMutex);
    if (current == SJEnum::HORSE_RUNNING || current == SJEnum::HORSE_RUNNING_1)
        return worker->phase1StartEvent;
    if (current == SJEnum::HORSE_RUNNING_2)
        return worker->phase2StartEvent;
    return EventPtr();
}

// The raw-event model's locked-line handler does nothing further: the lock
// itself is the hardware state's.
void PrgShowJumping::lineLocked(const QString &, int)
{
}

void PrgShowJumping::onLineStatusStartLockedHandle()
{
    lineLocked(QStringLiteral("START LCK"), 0);
}

void PrgShowJumping::onLineStatusLapLockedHandle()
{
    lineLocked(QStringLiteral("LAP LCK"), 2);
}

void PrgShowJumping::onLineStatusStopLockedHandle()
{
    lineLocked(QStringLiteral("STOP LCK"), 1);
}

void PrgShowJumping::onLineStatusAuxLockedHandle()
{
    lineLocked(QStringLiteral("AUX LCK"), 3);
}

void PrgShowJumping::onAllLineStatusLockedHandle()
{
    RawEventsListModel::handleAllLocked(getRunningStartEvent());
}

void PrgShowJumping::onTableViewEventChanged(int)
{
    Utils::postMessage(PROGRAM_QUEUE, WAKE_ONLY, QVariant(), QVariant());
}

// With Alt the key toggles the board between cleared and enabled. Without Alt it acts only on a
// board that is not cleared: a locked one shows the bib, an unlocked one starts the running time.
void PrgShowJumping::onHandleBDispKey(bool altPressed)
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
    if (board->readCleared() || !worker)
        return;
    const auto bib = RunningDisplayboard::OptionalUint(uint(worker->bibNumber.load()));
    const int run = int(m_race->currentRun());
    if (board->isLocked)
        board->showBibNumber(0, bib, run, BOARD_CHANNEL);
    else
        board->startRunningTime(0, bib, run, BOARD_CHANNEL);
}

void PrgShowJumping::onHandleLampKey(bool altPressed)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (altPressed && light)
        light->modifyAutoSequence();
}

// --- invokables

bool PrgShowJumping::checkQuit()
{
    if (!worker || !worker->isKeyEntryWaiting())
        return true;
    emit worker->getKeyControl().setError();
    if (Application *app = application())
        app->messageBox().show(tr("Please confirm the entered data"), QUIT_MESSAGE_MS);
    return false;
}

bool PrgShowJumping::isCurrentBeyondTimeLimit()
{
    const EventPtr start = worker ? worker->getCurrentStartEvent() : EventPtr();
    return start && (start->getFlag() & 0x80000000LL);
}

bool PrgShowJumping::isCurrentOutOfPhase1()
{
    const EventPtr start = worker ? worker->getCurrentStartEvent() : EventPtr();
    return start && (start->getFlag() & 0x10000000LL);
}

QString PrgShowJumping::getPhase()
{
    // A range test: types between these two enum values count as two-phase as well, so a value
    // inserted there changes this and isTwoPhases. Current run 2 gives 1, current run 101 gives 2.
    if (concourseType >= SJEnum::TWO_PHASES_CONS && concourseType <= SJEnum::BARRAGE)
        return m_race && m_race->currentRun() >= RUNS_OF_SECOND_PHASE ? QStringLiteral("2") : QStringLiteral("1");
    return tr("One");
}

bool PrgShowJumping::isTwoPhases(unsigned run) const
{
    const int type = getConcourseTypeOfRun(int(run));
    return type >= SJEnum::TWO_PHASES_CONS && type <= SJEnum::BARRAGE;
}

// Swaps the bib for the forerunner's and back. With bib 27, enabling saves 27 and posts 1;
// disabling reads 27 back and posts it.
void PrgShowJumping::setForerunner(bool enable)
{
    if (!m_race || !worker)
        return;
    m_race->setIsForerunnerEnabled(enable);
    uint bib = 0;
    if (m_race->isForerunnerEnabled()) {
        m_race->saveValue(QStringLiteral("BibNumberBeforeForerunner"), QString::number(worker->bibNumber.load()));
        bib = FORERUNNER_BIB;
    } else {
        bib = m_race->loadUIntValue(m_race->getIdRace(), QStringLiteral("BibNumberBeforeForerunner"),
                                    NO_BIB_BEFORE_FORERUNNER);
    }
    // Only the worker writes its bib: it takes this one from its queue.
    Utils::postMessage(PROGRAM_QUEUE, BIB_MESSAGE, int(bib), QVariant());
}

bool PrgShowJumping::existsRunData()
{
    if (!m_race || !m_race->eventsModel)
        return false;
    // Both phases are looked up under one number: current run 101 becomes 2, and 2 stays 2.
    return m_race->eventsModel->existsValidRunData(normalisedRun(int(m_race->currentRun())));
}

// --- what the shared layers ask

void PrgShowJumping::takeHandheldBib(uint bib)
{
    // The worker takes it only while it waits for a rider: it knows when.
    Utils::postMessage(PROGRAM_QUEUE, BIB_MESSAGE, int(bib), QVariant(true));
}

bool PrgShowJumping::isOnCourse(qint64 bib) const
{
    return onCourse && onCourse->startEvent && onCourse->startEvent->getBibNumber() == bib;
}

boost::optional<qint64> PrgShowJumping::jumpingRunTime() const
{
    // Unset rather than 0, so that a caller can tell no timing from a time of zero.
    if (!isTiming)
        return boost::none;
    return qint64(currentRunTime);
}

bool PrgShowJumping::clearsRunningTimeAtStart() const
{
    // Taken once, so that the comparisons see the same status. The answer is false outside the
    // three running statuses and while the countdown tested is not yet 0.
    const int horse = status();
    return ((horse == SJEnum::HORSE_RUNNING || horse == SJEnum::HORSE_RUNNING_2) && countdownValue1 == 0)
        || (horse == SJEnum::HORSE_RUNNING_1 && countdownValue2 == 0);
}

bool PrgShowJumping::addsBaseTimeToDifference(int run) const
{
    return getConcourseTypeOfRun(run) == TWO_PHASES_CONS && run >= RUNS_OF_SECOND_PHASE;
}

boost::optional<qint64> PrgShowJumping::runningTimeOrigin() const
{
    // The routine reads the worker's rider itself: its start (the
    // countdown's end while counting down) only sets the beat.
    if (worker) {
        const EventPtr start = worker->getCurrentStartEvent();
        return start ? start->getTicks() : boost::none;
    }
    if (!onCourse || !m_race)
        return boost::none;
    const EventPtr start = m_race->currentRun() < RUNS_OF_SECOND_PHASE ? onCourse->startEvent
                                                                        : onCourse->startEventFrom100;
    boost::optional<qint64> origin = start ? start->getTicks() : boost::none;
    if (!origin)
        return boost::none;
    const bool fromCountdown = start->getFlag() & AUX_BIT_FLAG;
    // A start with this flag is moved back by its phase's countdown: with countdown 45 the origin
    // lies 45 * QSEC1 ticks before the event. The event's own run picks the countdown, not the
    // race's current run.
    if (fromCountdown) {
        const qint64 seconds = start->getRun() < RUNS_OF_SECOND_PHASE ? countdown : countdownFrom100;
        *origin -= seconds * DateTime::QSEC1;
    }
    // An aux event of the same bib and run can replace the origin. Normally it must be later:
    // origin 1000 becomes 1200 with aux 1200 but stays 1000 with aux 900. After a countdown start
    // the aux time wins in both cases.
    if (onCourse->auxReference != 0 && m_race->eventsModel) {
        const EventPtr aux = m_race->eventsModel->findEvent(QVariant(), int(start->getBibNumber()),
                                                            int(start->getRun()), Vek3Enum::QAUX, EventPtr(),
                                                            AUX_BIT_FLAG, AUX_SEARCH_EXCLUDED_FLAGS);
        const boost::optional<qint64> auxTime = aux ? aux->getTicks() : boost::none;
        if (auxTime && (fromCountdown || *auxTime > *origin))
            origin = auxTime;
    }
    return origin;
}

boost::optional<qint64> PrgShowJumping::runningTimePhaseOffset() const
{
    // Only PHASE_MODE has an offset, and phaseOffset may itself still be unset for the horse on
    // course.
    if (!m_race || m_race->currentRun() == 0 || !onCourse || mode != PHASE_MODE)
        return boost::none;
    return onCourse->phaseOffset;
}

bool PrgShowJumping::showsPenaltyInRanking(int run) const
{
    const bool tableA = getTableFISEOfRun(run) == TABLE_A;
    if (run == 0 || !isTwoPhases(uint(run)))
        return tableA;
    const bool table2A = getTableFISE2OfRun(run) == TABLE_A;
    // The ranking type says which phase's table counts. With A for the first phase and another
    // table for the second, type 2 gives true, type 0 false and type 1 true, since one A is enough
    // there. An unlisted type shows no penalties.
    switch (getPhaseRankTypeOfRun(run)) {
    case 0:
    case 3:
    case 4:
    case 5:
        return table2A;
    case 2:
        return tableA;
    case 1:
        return tableA || table2A;
    default:
        return false;
    }
}

boost::optional<TimingProgram::NextStarter> PrgShowJumping::nextStarter() const
{
    // The bib comes from the worker and the run from the race, so there is no answer before init
    // has started a worker.
    const ShowJumpingThread *thread = worker;
    if (!thread || !m_race)
        return boost::none;
    NextStarter next;
    next.bib = unsigned(thread->bibNumber.load());
    next.run = int(m_race->currentRun());
    return next;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
