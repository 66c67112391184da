// PrgTrainingRows: the showings of the timing page, leaving it, the row
// moves, the start light's lamps, the rows' running times, the page's, keys'
// and hardware's slots, and the end of the worker.

#include "programs/traininglight/prgtrainingrows.h"
#include "programs/programlinks.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "programs/traininglight/traininglightlogging.h"
#include "programs/traininglight/trainingrowsworker.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int QUIT_MESSAGE_MS = 1500;
// A start younger than this shows no running time yet.
constexpr qint64 RUNNING_TIME_LAG_TICKS = 5000;
// Row states are tested as bits. A row with 16 but not 8 passes ON_COURSE, so it can give the
// board its time origin, yet forEachRunningRow skips it.
constexpr int RUNNING = 8;
constexpr int ON_COURSE = RUNNING | 16;

// Null when there is no Application object, so callers test the result before use.
Application *application()
{
    return applicationPointer.data();
}

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

// The file and line logged are those of this helper, so the function name passed in is what tells
// the callers apart.
void logFailure(const std::exception &e, const char *function)
{
    Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
}

} // namespace

// Without an Application the scheduler stays null until useCyclicHandler gives one.
PrgTrainingRows::PrgTrainingRows(RunningRace *race, QObject *parent)
    : TimingProgram(race, parent)
{
    if (Application *app = application())
        cyclicHandler = app->cyclicHandler();
}

PrgTrainingRows::~PrgTrainingRows() = default;

// Reads the race status before anything else, because the last step overwrites it with OLD_RACE.
// Whether the worker exists, not that status, decides between building the program and waking it
// up again.
void PrgTrainingRows::init(QObject *page)
{
    if (!m_race)
        return;
    const Vek3Enum::RaceStatus status = m_race->isNewRace();
    m_race->setIsExitProgram(status != Vek3Enum::NEW_RACE);
    m_race->isJustOpened = status == Vek3Enum::NEW_RACE;
    form = page;
    eventsModel = m_race->eventsModel;
    // The race's status says which showing this is; a worker is made once.
    if (!rowsWorker())
        initFirst(page);
    else
        initLater();
    {
        // With both values forgotten the next poll reports each lamp and the text again, which a
        // freshly shown page needs. The lock is needed because pollStartLight uses them on a
        // cyclic task thread.
        std::lock_guard<std::mutex> lock(lightMutex);
        lastLightColour = boost::none;
        lastLightTime = boost::none;
    }
    m_race->setIsNewRace(Vek3Enum::OLD_RACE);
}

// Runs once for each worker, so connections holds a single set of links until closeThreads drops
// them. The thread is started last, when the links are in place.
void PrgTrainingRows::initFirst(QObject *page)
{
    TrainingRowsWorker *worker = makeWorker(page);
    connectForm(page);
    connectHardware();
    worker->thread()->start(QThread::InheritPriority);
}

void PrgTrainingRows::initLater()
{
    TrainingRowsWorker *worker = rowsWorker();
    if (Application *app = application()) {
        if (!app->raceRecovery())
            RawEventsListModel::isBufferedEvent(true, true);
        else
            RawEventsListModel::resendAllEventsMessages();
    }
    // Undoes onSetQuit: the worker paused there goes on, and the light poll stopped there is
    // started again below. The reload message asks for the rows to be shown anew.
    worker->resume();
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
    startStartLightPoll(cyclicHandler, [this](unsigned slot) { pollStartLight(slot); });
}

// The signals and slots are named as strings and matched at run time, so the compiler does not
// notice when a slot is renamed here or in the page.
void PrgTrainingRows::connectForm(QObject *page)
{
    if (!page)
        return;
    // The page may lack some of these signals; only those it has are linked.
    linkPageSignals(page, this,
                    {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                     {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                     {SIGNAL(setQuit()), SLOT(onSetQuit())},
                     {SIGNAL(handleBDispKey(bool)), SLOT(onHandleBDispKey(bool))},
                     {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))}},
                    connections);
}

// Without an Application or its hardware no line-lock links are made, and the rest of init goes
// on.
void PrgTrainingRows::connectHardware()
{
    SystemHw *hardware = application() ? application()->systemHw() : nullptr;
    if (!hardware)
        return;
    linkLineLockChanges(*hardware, this, connections);
    linkLineLockHandles(*hardware, this, connections);
}

// The order matters. The rows are stored while the worker still exists, then the cyclic events are
// stopped because their callbacks read its rows, then the links are cut, and the worker goes last.
// Without a worker the worker steps are skipped, so a second call does no harm.
void PrgTrainingRows::closeThreads()
{
    TrainingRowsWorker *worker = rowsWorker();
    qCDebug(lcTrainingLight).noquote() << framed("Init stopThread training program");
    if (worker)
        worker->storeRows();
    // Each stop returns once no callback of its event runs any more.
    stopStartLightPoll(cyclicHandler);
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    // qAsConst keeps the loop from detaching, and so copying, the shared list.
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
    if (worker) {
        // The quit request goes out before resume, so that a worker woken from its pause is
        // already asked to end.
        emit worker->quit();
        // A paused worker runs on to its end.
        worker->resume();
        stopWorker();
    }
    qCDebug(lcTrainingLight).noquote() << framed("stopThread training program");
}

void PrgTrainingRows::saveCurrentValues()
{
    if (TrainingRowsWorker *worker = rowsWorker())
        worker->storeRows();
}

// The one test behind both ways of leaving, checkQuit and onSetQuit. True means stay: a key entry
// is still open, and leaving would drop what the operator has typed.
bool PrgTrainingRows::refusesToLeave()
{
    TrainingRowsWorker *worker = rowsWorker();
    if (!worker || !worker->isKeyEntryWaiting())
        return false;
    emit worker->keyControl().setError();
    if (Application *app = application())
        app->messageBox().show(tr("Please confirm the entered data"), QUIT_MESSAGE_MS);
    return true;
}

bool PrgTrainingRows::checkQuit()
{
    return !refusesToLeave();
}

// Leaves the page but keeps the worker, which is paused and not ended, so the next init takes the
// initLater path. A refused quit returns before anything has changed.
void PrgTrainingRows::onSetQuit()
{
    if (refusesToLeave())
        return;
    TrainingRowsWorker *worker = rowsWorker();
    // Paused before storeRows below, so that the worker is told to stop working on the rows before
    // they are saved.
    if (worker)
        worker->pause();
    if (m_race)
        m_race->setIsExitProgram(true);
    if (worker)
        worker->storeRows();
    stopStartLightPoll(cyclicHandler);
    // Comes last, when the rows are stored and the light poll has stopped, so receivers may take
    // the page away.
    emit closing();
}

void PrgTrainingRows::onQuitFromSettings()
{
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
}

// Nothing to undo: form is a QPointer and turns null by itself when the page is destroyed.
void PrgTrainingRows::onQmlDestroyed(QObject *) {}

// The four Changed slots report a line's lock going on or off, and only while the race shows
// locked events with a popup. They pass no event.
void PrgTrainingRows::onLineStatusStartLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), isLocked,
                                                 {});
}

void PrgTrainingRows::onLineStatusLapLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), isLocked, {});
}

void PrgTrainingRows::onLineStatusStopLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), isLocked,
                                                 {});
}

void PrgTrainingRows::onLineStatusAuxLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), isLocked, {});
}

// The four Handle slots differ from the Changed ones: they ask no popup setting, pass false as the
// lock state and hand over the worker's lockedLineEvent, so they need a worker.
void PrgTrainingRows::onLineStatusStartLockedHandle()
{
    TrainingRowsWorker *worker = rowsWorker();
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingRows::onLineStatusLapLockedHandle()
{
    TrainingRowsWorker *worker = rowsWorker();
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingRows::onLineStatusStopLockedHandle()
{
    TrainingRowsWorker *worker = rowsWorker();
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingRows::onLineStatusAuxLockedHandle()
{
    TrainingRowsWorker *worker = rowsWorker();
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingRows::onAllLineStatusLockedHandle()
{
    RawEventsListModel::handleAllLocked(RawEventsListModel::EventPtr());
}

// Works as a toggle with Alt held: a cleared board is enabled again, another one is cleared.
// Without Alt or a board the key does nothing.
void PrgTrainingRows::onHandleBDispKey(bool altPressed)
{
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (!altPressed || !board)
        return;
    if (board->readCleared())
        board->reenable(false, true);
    else
        board->clear(true, false);
}

void PrgTrainingRows::onHandleLampKey(bool altPressed)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (altPressed && light)
        light->modifyAutoSequence();
}

bool PrgTrainingRows::canMove(int row)
{
    TrainingRowsWorker *worker = rowsWorker();
    return worker && worker->canMoveRow(row);
}

void PrgTrainingRows::move(int fromRow, int toRow)
{
    TrainingRowsWorker *worker = rowsWorker();
    if (!worker)
        return;
    // QML calls this method, and an exception must not travel up through Qt's event handling, so a
    // failed move is logged and ends here.
    try {
        worker->moveRow(fromRow, toRow);
    } catch (const std::exception &e) {
        logFailure(e, "Wenlo::Vek3::UI::PrgTrainingRows::move");
    }
}

// Searches from the last row upwards and stops at the first match: with rows 1 and 4 on course the
// origin is row 4's start. If that start has no ticks the result is none; row 1 is not tried
// instead.
boost::optional<qint64> PrgTrainingRows::runningTimeOrigin() const
{
    TrainingRowsWorker *rows = rowsWorker();
    if (!rows || !rowsMutex.tryLock(0))
        return boost::none;
    boost::optional<qint64> origin;
    for (int index = rows->rowCount() - 1; index >= 0; --index) {
        // A reference into the table, valid only while rowsMutex is held; the ticks are copied out
        // before the unlock.
        const TrainingRow &row = rows->rows[std::size_t(index)];
        if ((row.status & ON_COURSE) && row.startEvent) {
            origin = row.startEvent->getTicks();
            break;
        }
    }
    rowsMutex.unlock();
    return origin;
}

// Runs show for the rows from last to first with both mutexes held, so show must be short and must
// not keep the row reference.
void PrgTrainingRows::forEachRunningRow(const char *function,
                                        const std::function<void(int, const TrainingRow &, qint64)> &show)
{
    TrainingRowsWorker *rows = rowsWorker();
    if (!rows || !m_race)
        return;
    // Taken before rowsMutex; the reverse order could deadlock with code that holds this one and
    // waits for the rows.
    QMutexLocker runningTime(&rows->runningTimeMutex);
    // A busy table only skips this refresh.
    if (!rowsMutex.tryLock(0))
        return;
    // Catching here, whether the row loop or show throws, lets control reach the unlock below.
    try {
        qint64 now = 0;
        DateTime::currentTicks(now);
        now -= RUNNING_TIME_LAG_TICKS;
        for (int index = rows->rowCount() - 1; index >= 0; --index) {
            const TrainingRow &row = rows->rows[std::size_t(index)];
            if (!(row.status & RUNNING) || !row.startEvent)
                continue;
            qint64 elapsed = 0;
            // With the clock at 1000000, now is 995000: a start at 990000 is shown with 5000
            // elapsed, one at 997000 is still ahead and is skipped. value() throws for a start
            // without ticks, which ends this refresh through the catch.
            if (DateTime::compareTicks(now, row.startEvent->getTicks().value(), &elapsed) < 0)
                continue;
            show(index, row, elapsed);
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
    }
    rowsMutex.unlock();
}

// Runs on a cyclic task thread. The light pointer is loaded once, so the test and the use see the
// same object.
void PrgTrainingRows::pollStartLight(unsigned)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (!light)
        return;
    const QPair<QString, int> shown = light->getSemaTime();
    StartLightChange change;
    {
        // The lock covers just the comparison with the last values. The signals go out after it is
        // released, so a receiver that leads back to init cannot block on lightMutex.
        std::lock_guard<std::mutex> lock(lightMutex);
        change = updateStartLight(shown, lastLightColour, lastLightTime);
    }
    emitStartLightChange(*this, change, shown);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
