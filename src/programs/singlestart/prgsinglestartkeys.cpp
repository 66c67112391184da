// The operator side of the single-start program: its key table, the start
// light's key, the ranks put on the boards while Alt is held, the B-display
// and lamp keys, the reaction to edits in the events list, the line locks
// and the manual category.

#include "programs/singlestart/prgsinglestart.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "database/databasepool.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/ranking.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "app/inputbox.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "intake/keyemitter.h"
#include "app/msgbox.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Queue numbers for Utils::postMessage, one per line worker; BIB_ENTRY, REINIT, REFRESH and
// CHANGED below are the messages posted to them.
constexpr int START_QUEUE = 0;
constexpr int LAP_QUEUE = 1;
constexpr int STOP_QUEUE = 2;
constexpr int BIB_ENTRY = 1;
constexpr int REINIT = 4;
constexpr int REFRESH = 5;
constexpr int CHANGED = 7;
constexpr int ALT_MODIFIER = 0x08000000;
constexpr int RANK_PAUSE_MS = 1100;
constexpr int TASK_POLL_MS = 10;
constexpr int RUNNING_TIME_ENTRY = 0;
constexpr int SELECT_COMMAND = 513;
constexpr int RESULT_COMMAND = 128;
constexpr int RUNNING_TIME_COMMAND = 512;
constexpr int BOARD_CHANNEL = 65535;
constexpr int LAMP_MESSAGE_MS = 1500;
constexpr int PROGRAM_REFRESH_ENTRY = 7;
constexpr int INPUT_NUMBERS = 0x10000;
constexpr int CATEGORY_LENGTH = 3;
constexpr const char *DONE_COLOR = "#007743";
constexpr const char *ERROR_COLOR = "#d12f2f";

Application *application()
{
    return applicationPointer.data();
}

// Asks the hardware at the moment of the call, so a loop can poll it for the release of the key.
// Without an application or hardware object Alt counts as not held.
bool isAltHeld()
{
    Application *app = application();
    return app && app->systemHw() && app->systemHw()->isAltPressed();
}

bool isEntryKey(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The raw-event model's per-line locked-events operation: the emulator has
// no locked-events popup, so it shows nothing.
void showLockedEvents(const QString &, const QMap<int, bool> &, bool, const Entities::EntityPtr<Entities::Event> &) {}

} // namespace

void PrgSingleStart::endIdleEntries()
{
    // A line that only waits for the operator to choose a bib (nothing typed,
    // no impulse held) ends its entry as its own Escape does: leaving is one
    // key then, and the keys typed after it find no entry left behind.
    const SIEnum::UiStatus idle[] = {SIEnum::STATUS_START_SELECTED, SIEnum::STATUS_START_NUMBER_NO_TIME_EDIT,
                                     SIEnum::STATUS_LAP_SELECTED,   SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT,
                                     SIEnum::STATUS_STOP_SELECTED,  SIEnum::STATUS_STOP_NUMBER_NO_TIME_EDIT};
    for (SingleStartWorker *worker : {static_cast<SingleStartWorker *>(startThread),
                                      static_cast<SingleStartWorker *>(stopThread),
                                      static_cast<SingleStartWorker *>(lapThread)}) {
        if (!worker || !worker->isKeyEntryWaiting())
            continue;
        // Any other status means there is something to lose, so that entry is left open and the
        // quit check that follows still sees it.
        if (std::find(std::begin(idle), std::end(idle), worker->uiStatus()) == std::end(idle))
            continue;
        worker->keyControl().setQuit(Qt::Key_Escape, true);
    }
}

bool PrgSingleStart::activeEntryTakesKeys(SIEnum::EditStatus start, SIEnum::EditStatus stop, SIEnum::EditStatus lap)
{
    // The caller passes the statuses it has already branched on, so both decisions rest on one
    // reading. With no active line the result is false.
    SingleStartWorker *active = start == SIEnum::START_EDIT_ACTIVE ? static_cast<SingleStartWorker *>(startThread)
                                      : stop == SIEnum::STOP_EDIT_ACTIVE ? static_cast<SingleStartWorker *>(stopThread)
                                      : lap == SIEnum::LAP_EDIT_ACTIVE  ? static_cast<SingleStartWorker *>(lapThread)
                                                                        : nullptr;
    return active && active->keyControl().isWaitingForKey();
}

void PrgSingleStart::onKeyPressed(int key, int modifiers)
{
    // Alt comes from the hardware state, not from modifiers; handleKey looks at modifiers for the
    // menu key alone.
    handleKey(key, modifiers, isAltHeld());
}

void PrgSingleStart::onDeviceKeyPressed(int key, bool altHeld)
{
    handleKey(key, 0, altHeld);
}

// Works in two stages. The first depends on the edit: with no active line the key acts on the
// enabled line or opens its entry, otherwise an entry key may be queued. The second handles the
// line, skip and menu keys whether or not a line is active. Without the race or any one of the
// three workers the key is dropped.
void PrgSingleStart::handleKey(int key, int modifiers, bool alt)
{
    Application *app = application();
    if (!app || !m_race || !startThread || !stopThread || !lapThread)
        return;
    const SIEnum::EditStatus start = startThread->editStatus();
    const SIEnum::EditStatus stop = stopThread->editStatus();
    const SIEnum::EditStatus lap = lapThread->editStatus();
    const bool anyActive =
        start == SIEnum::START_EDIT_ACTIVE || stop == SIEnum::STOP_EDIT_ACTIVE || lap == SIEnum::LAP_EDIT_ACTIVE;
    RunningDisplayboard *board = m_race->displayboard.load();
    if (!anyActive) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Alt with an arrow belongs to the boards: it leaves the case even when the board is
            // missing, cleared or locked, so it does not also move the enabled line's selection.
            if (alt) {
                if (board && !board->readCleared() && !board->isLocked)
                    addRanksToDisplayboard();
                break;
            }
            // The finish line is asked first, then start, then lap; the first one found enabled
            // takes the arrow.
            if (stop == SIEnum::STOP_EDIT_ENABLED)
                key == Qt::Key_Up ? stopThread->onArrUp() : stopThread->onArrDown();
            else if (start == SIEnum::START_EDIT_ENABLED)
                key == Qt::Key_Up ? startThread->onArrUp() : startThread->onArrDown();
            else if (lap == SIEnum::LAP_EDIT_ENABLED)
                key == Qt::Key_Up ? lapThread->onArrUp() : lapThread->onArrDown();
            break;
        case Qt::Key_F2:
            // Steps to the next skip mode and wraps: from MAX_SKIP_MODE - 1 the sum equals
            // MAX_SKIP_MODE and the remainder is 0. The setter also stores the choice.
            setAutoSkip(SIEnum::SkipMode((getAutoSkip() + 1) % SIEnum::MAX_SKIP_MODE));
            emit uiStatusRefresh();
            break;
        case Qt::Key_F3:
            // The same key has two meanings: with the lap line enabled it declares a skipped lap,
            // otherwise it goes to the start line's category, except in program type 1.
            if (lap == SIEnum::LAP_EDIT_ENABLED)
                lapThread->onDeclareSkippedLap();
            else if (m_race->programType() != 1)
                startThread->onCategoryKey();
            break;
        case Qt::Key_F4:
            // Fast edit blocks both uses of this key, the DNF at the lap line as well as the start
            // light.
            if (isFastEditActive())
                break;
            if (lap == SIEnum::LAP_EDIT_ENABLED)
                lapThread->onDeclareDNF();
            else
                startLightKey();
            break;
        case Qt::Key_F5:
            if (!isFastEditActive() && lap == SIEnum::LAP_EDIT_ENABLED) {
                // Any mode other than manual becomes manual, and manual goes back to automatic.
                setLapMode(getLapMode() == SIEnum::LAP_MODE_MANUAL ? SIEnum::LAP_MODE_AUTO : SIEnum::LAP_MODE_MANUAL);
                emit uiStatusRefresh();
            }
            break;
        default:
            break;
        }
        // Example: 7 is typed while the start line is enabled. The line becomes active, 7 is
        // queued and BIB_ENTRY wakes the start worker. If 2 follows before that entry waits, it
        // finds an active line, takes the else branch below and is queued after the 7.
        if (isEntryKey(key)) {
            // A key typed while an earlier one is still pending is queued
            // behind it: the entry gets every digit, in order.
            struct Opening
            {
                SingleStartWorker *worker;
                SIEnum::EditStatus enabled;
                SIEnum::EditStatus active;
                int queue;
            };
            const Opening lines[] = {
                {startThread, SIEnum::START_EDIT_ENABLED, SIEnum::START_EDIT_ACTIVE, START_QUEUE},
                {stopThread, SIEnum::STOP_EDIT_ENABLED, SIEnum::STOP_EDIT_ACTIVE, STOP_QUEUE},
                {lapThread, SIEnum::LAP_EDIT_ENABLED, SIEnum::LAP_EDIT_ACTIVE, LAP_QUEUE},
            };
            for (const Opening &line : lines) {
                if (line.worker->editStatus() != line.enabled)
                    continue;
                // The order matters: the line is marked active and the key is queued before the
                // message goes out, so the worker that answers it finds both in place.
                line.worker->setEditStatus(line.active);
                app->keyEmitter().pushTimed(key);
                Utils::postMessage(line.queue, BIB_ENTRY);
                // One key opens one entry; without this a second enabled line would get the same
                // digit.
                break;
            }
        }
    } else if (isEntryKey(key) && !activeEntryTakesKeys(start, stop, lap)) {
        // A key typed before the active line's entry waits is kept for it; one
        // its waiting entry takes from the field itself is not kept as well,
        // or it would act again on the next entry.
        app->keyEmitter().pushTimed(key);
    }

    switch (key) {
    case Vek3Enum::QKEY_A:
        // A line that already has the edit just gets its display refreshed. Otherwise it is
        // activated, and the focus is moved only if that left it active, since an enabled line has
        // no open entry to return to.
        if (startThread->editStatus() == SIEnum::START_EDIT_ACTIVE
            || startThread->editStatus() == SIEnum::START_EDIT_ENABLED) {
            emit uiStatusRefresh();
        } else {
            activateStartEdit();
            if (startThread->editStatus() == SIEnum::START_EDIT_ACTIVE)
                startThread->refocus();
        }
        break;
    case Vek3Enum::QKEY_B:
        if (lapThread->editStatus() == SIEnum::LAP_EDIT_ACTIVE || lapThread->editStatus() == SIEnum::LAP_EDIT_ENABLED) {
            emit uiStatusRefresh();
        } else {
            activateLapEdit();
            if (lapThread->editStatus() == SIEnum::LAP_EDIT_ACTIVE)
                lapThread->refocus();
        }
        break;
    case Vek3Enum::QKEY_C:
        if (stopThread->editStatus() == SIEnum::STOP_EDIT_ACTIVE
            || stopThread->editStatus() == SIEnum::STOP_EDIT_ENABLED) {
            emit uiStatusRefresh();
        } else {
            activateStopEdit();
            if (stopThread->editStatus() == SIEnum::STOP_EDIT_ACTIVE)
                stopThread->refocus();
        }
        break;
    case Vek3Enum::QKEY_D:
        // Alt turns a skip of the current event into a declaration: DNS at the start here, DNF at
        // the finish below.
        alt ? startThread->declareDNS() : startThread->skipEvent();
        break;
    case Vek3Enum::QKEY_F:
        alt ? stopThread->declareDNF() : stopThread->skipEvent();
        break;
    case Vek3Enum::QKEY_MENU:
        // Tests the modifiers of the PC key, not alt. A device key arrives with modifiers 0 and so
        // passes this test even with Alt held.
        if (modifiers & ALT_MODIFIER)
            break;
        // Must come before checkQuit, which refuses to leave while a line waits for the operator;
        // an entry with nothing in it would otherwise block the exit.
        endIdleEntries();
        if (!checkQuit())
            break;
        // Past the check, leaving goes ahead: the workers are halted first, then the exit is
        // flagged and the values are saved, then the page's cyclic refresh is stopped. The page
        // hears of it last, through closing.
        startThread->suspend();
        lapThread->pause();
        stopThread->suspend();
        m_race->setIsExitProgram(true);
        saveCurrentValues();
        if (CyclicHandlerEx *cyclic = app->cyclicHandler())
            cyclic->stopCyclicEvent(PROGRAM_REFRESH_ENTRY);
        emit closing();
        break;
    default:
        break;
    }
}

// While Alt is held, the ranks one after the other go on the boards; the
// GUI stays live meanwhile.
void PrgSingleStart::addRanksToDisplayboard()
{
    RankingsListModelEx *rankings = m_race ? m_race->realTimeRankingModel : nullptr;
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (!rankings || !board)
        return;
    // Taken once before the task starts, so all rows, and the running time put back at the end,
    // use the same display mode even if the race's mode changes meanwhile.
    const int mode = int(currentDisplayMode());
    // Shared by the task and the wait loop below, which hold a copy each, so the flag outlives
    // whichever of them ends first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    QThreadPool::globalInstance()->start([rankings, board, mode, done] {
        if (!rankings->isEmpty()) {
            const RunningDisplayboard::Shown shown = board->shown.get();
            // Sent ahead of the ranks with the bib and run the board is showing now; an empty
            // ranking skips this and leaves the board untouched.
            board->putCommand(0, SELECT_COMMAND, shown.bib, shown.run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                              Vek3Enum::NO_DISPLAY_MODE);
            int position = 1;
            while (isAltHeld() && !rankings->isEmpty()) {
                RankingsListModelEx::RankingPtr row;
                // The position advances only when a row was found. With three ranked athletes,
                // positions 1, 2 and 3 go out one pause apart; position 4 is then asked again
                // after each pause until it appears or Alt is released.
                if (rankings->findRankInGroup(position, boost::none, &row, nullptr) && row) {
                    board->putCommand(0, RESULT_COMMAND, int(row->getBibNumber()), int(row->getRun()), BOARD_CHANNEL,
                                      mode);
                    Utils::showInfoMessage(tr("Added rank %1 on displayboard").arg(position), 1000,
                                           QLatin1String(DONE_COLOR));
                    ++position;
                }
                // Alt is tested once per round, so after its release the task can run on for up to
                // this pause.
                Utils::processEvents(RANK_PAUSE_MS);
            }
        }
        // A Qt database connection belongs to the thread that opened it, and pool threads live on
        // after a task. It is therefore removed here, and the flag is set last so that the caller
        // goes on only after the removal.
        Dal_QxORM::removeDatabaseByThread();
        *done = true;
    });
    // Keeps the function from returning while the task still uses the plain pointers it captured.
    // Events are handled inside this loop, so the state of the stop worker is read after it, not
    // before.
    while (!*done)
        Utils::processEvents(TASK_POLL_MS);
    CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr;
    // The ranks have replaced the running time on the board. It is started again if the finish
    // line holds a bib and the cyclic running-time entry exists.
    if (stopThread && stopThread->stopNumber != 0 && cyclic && cyclic->cyclicEvent(RUNNING_TIME_ENTRY))
        board->putCommand(0, RUNNING_TIME_COMMAND, int(stopThread->stopNumber), int(stopThread->stopRun),
                          Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
}

void PrgSingleStart::onTableViewEventChanged(int row)
{
    // Row -1 names no single event, so the start and stop lines are both told to look again.
    if (row == -1) {
        Utils::postMessage(START_QUEUE, REFRESH);
        Utils::postMessage(STOP_QUEUE, CHANGED);
        return;
    }
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    const Entities::EntityPtr<Entities::Event> event = events ? events->get(row) : Entities::EntityPtr<Entities::Event>();
    if (!event)
        return;
    switch (event->getLogicalChannel()) {
    case Vek3Enum::QSTART:
        // The reinit has to run on the worker's own thread. The pointer is copied for the lambda
        // because the member is cleared when the threads are closed.
        if (StartThread *start = startThread)
            start->runOnOwnThread([start] { start->reinit(); });
        Utils::postMessage(START_QUEUE, REFRESH);
        // The finish line is told as well, because the times it shows count from the start event.
        Utils::postMessage(STOP_QUEUE, CHANGED);
        break;
    case Vek3Enum::QSTOP:
        if (stopThread)
            stopThread->showStatusText(false);
        Utils::postMessage(STOP_QUEUE, CHANGED);
        break;
    // All channels other than start and finish are treated as passages and go to the lap line.
    default:
        Utils::postMessage(LAP_QUEUE, CHANGED);
        break;
    }
}

void PrgSingleStart::onQuitFromSettings()
{
    // Settings may have changed what these two lines show, so they are set up afresh; messages are
    // posted instead of direct calls because the workers run on threads of their own.
    Utils::postMessage(START_QUEUE, REINIT);
    Utils::postMessage(STOP_QUEUE, REINIT);
}

void PrgSingleStart::onQmlDestroyed(QObject *) {}
void PrgSingleStart::onCurrentRunChanged() {}

// The four Changed slots follow a lock as it happens, so they respect the race's popup setting and
// pass the new state on. The Handle slots further down answer a request: they skip that setting
// and pass false.
void PrgSingleStart::onLineStatusStartLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        showLockedEvents(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), isLocked, {});
}

void PrgSingleStart::onLineStatusLapLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        showLockedEvents(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), isLocked, {});
}

void PrgSingleStart::onLineStatusStopLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        showLockedEvents(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), isLocked, {});
}

void PrgSingleStart::onLineStatusAuxLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        showLockedEvents(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), isLocked, {});
}

void PrgSingleStart::onLineStatusStartLockedHandle()
{
    if (m_race)
        showLockedEvents(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), false, {});
}

void PrgSingleStart::onLineStatusLapLockedHandle()
{
    if (m_race)
        showLockedEvents(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), false, {});
}

void PrgSingleStart::onLineStatusStopLockedHandle()
{
    if (m_race)
        showLockedEvents(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), false, {});
}

void PrgSingleStart::onLineStatusAuxLockedHandle()
{
    if (m_race)
        showLockedEvents(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), false, {});
}

void PrgSingleStart::onAllLineStatusLockedHandle()
{
    // The null pointer stands for no particular event.
    RawEventsListModel::handleAllLocked(RawEventsListModel::EventPtr());
}

void PrgSingleStart::onHandleBDispKey(bool altPressed)
{
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (!board)
        return;
    // With Alt the key toggles the board between cleared and enabled; without Alt it puts the bib
    // at the finish line back on a board that is not cleared.
    if (altPressed) {
        if (board->readCleared())
            board->reenable(false, true);
        else
            board->clear(true, false);
        return;
    }
    if (board->readCleared() || !stopThread || stopThread->stopNumber == 0)
        return;
    const auto bib = RunningDisplayboard::OptionalUint(uint(stopThread->stopNumber));
    // A locked board gets the bib number alone; an unlocked one also starts the running time for
    // that bib and run.
    if (board->isLocked)
        board->showBibNumber(0, bib, stopThread->stopRun, BOARD_CHANNEL);
    else
        board->startRunningTime(0, bib, stopThread->stopRun, BOARD_CHANNEL);
}

void PrgSingleStart::onHandleLampKey(bool altPressed)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    Application *app = application();
    // The key counts only with Alt held, while an activation of the light is pending and its
    // sequence is not manual; otherwise nothing is changed or shown.
    if (!altPressed || !light || !app || !light->hasActivationTime()
        || light->sequenceMode == SemaEnum::SEQUENCE_MODE_MANUAL)
        return;
    // An empty message means that nothing stands in the way. An active line is looked for first,
    // and the message names the place where the bib must be confirmed.
    QString message;
    if (startThread && startThread->editStatus() == SIEnum::START_EDIT_ACTIVE)
        message = tr("Confirm bib number in start");
    else if (stopThread && stopThread->editStatus() == SIEnum::STOP_EDIT_ACTIVE)
        message = tr("Confirm bib number at arrival");
    else if (lapThread && lapThread->editStatus() == SIEnum::LAP_EDIT_ACTIVE)
        message = tr("Confirm bib number at intermediate");
    if (message.isEmpty()) {
        // No line is active, but an entry may still be waiting for a key. The first one found is
        // made to signal an error at its field, and one is enough to hold the light back.
        for (SingleStartWorker *worker : {static_cast<SingleStartWorker *>(startThread),
                                          static_cast<SingleStartWorker *>(lapThread),
                                          static_cast<SingleStartWorker *>(stopThread)}) {
            if (worker && worker->isKeyEntryWaiting()) {
                emit worker->keyControl().setError();
                message = tr("Please confirm the entered data");
                break;
            }
        }
    }
    if (message.isEmpty()) {
        light->modifyAutoSequence();
        emit uiStatusRefresh();
        return;
    }
    // The refusal also drops the pending activation, so pressing the key again does nothing until
    // the light has a new one.
    app->messageBox().show(message, LAMP_MESSAGE_MS);
    light->clearActivationTime();
}

void PrgSingleStart::setManualCategory(int bib, int run)
{
    Application *app = application();
    GroupsListModelEx *groups = m_race ? m_race->groupsModel : nullptr;
    if (bib == 0 || run == 0 || !app || !groups)
        return;
    try {
        QVariantMap names;
        const int count = groups->count(uint(run));
        // The operator sees numbers from 1 while the model counts from 0: group index 0 is offered
        // as "1", and an entry of 3 is turned back into index 2 below.
        for (int index = 0; index < count; ++index)
            names.insert(QString::number(index + 1), groups->getGroupName(uint(run), uint(index)));
        QString text;
        const Qt::Key key = app->inputBox().show(tr("Insert category"), text, tr("No category"), QString(),
                                                 tr("Cancel"), QString(), tr("Confirm"), INPUT_NUMBERS,
                                                 CATEGORY_LENGTH, &names);
        // Runs after a change has been made, whether a category was set or removed; leaving the
        // box by another key sends and reports nothing.
        const auto done = [groups] {
            groups->sendNetData(false);
            Utils::showInfoMessage(tr("DONE!"), 3000, QLatin1String(DONE_COLOR));
        };
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F5) {
            bool isNumber = false;
            const int number = text.toInt(&isNumber);
            // Empty or non-numeric text fails the conversion. 0 is refused too, because 0 - 1 cast
            // to uint would wrap to 4294967295.
            if (!isNumber || number < 1)
                return;
            groups->changeGroupOfBib(uint(run), uint(number - 1), uint(bib));
            done();
        } else if (key == Qt::Key_F1) {
            // F1 is the "No category" button: boost::none in place of a group index takes the bib
            // out of its group.
            groups->changeGroupOfBib(uint(run), boost::none, uint(bib));
            done();
        }
    } catch (const std::exception &e) {
        // The model calls may throw, and an exception must not travel on into Qt's event loop; it
        // is reported here and the operator gets a message instead.
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::PrgSingleStart::setManualCategory", __FILE__,
                                           __LINE__);
        Utils::showInfoMessage(tr("Error to set category!"), 3000, QLatin1String(ERROR_COLOR));
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
