/*
 * Runs the loop shared by the line workers of the single start. Each pass handles the thread's Qt
 * events, waits at the gate while suspended, and then runs the step under way or, at step 0, takes
 * one message from the worker's queue. Other threads steer the worker through the gate, the queue
 * and its status values, and a wake-only message just ends a wait. An edit status may be asked for
 * before the program applies it, so the two are tracked apart. The remaining methods help with key
 * entry, page fields, the board, and inputs that are held or returned.
 */
#include "programs/singlestart/singlestartworker.h"

#include "programs/singlestart/substitutionbox.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "intake/journaledinput.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/singlestartlogging.h"
#include "programs/singlestart/startthread.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The slice after which a loop waiting for a message runs its thread's events.
constexpr unsigned long MESSAGE_SLICE_MS = 50;
// Carries no work: runPass drops it. It is posted so that a worker waiting on its queue looks at
// its gate and events again.
constexpr int WAKE_ONLY = -1;
constexpr int NO_DISPLAY_MODE = 8;
constexpr const char *REFUSAL_COLOR = "#d29730";
constexpr int REFUSAL_MS = 3000;
// The same code that eventReceived posts, so a returned input is announced like a new one.
constexpr int INPUT_WAITS = 11;
// Held only inside waitForStartLine; numberFieldFocused tests for this value and then opens no
// entry.
constexpr int HOLD_STEP = 15;
// Set from outside while waitForStartLine waits, to end the wait and skip the held input.
constexpr int SKIPPED_STEP = 16;
constexpr int BOARD_RUNNING_TIME = 512;
constexpr int BOARD_SELECT = 513;
constexpr int BOARD_RESULT = 128;

QString framed(const QString &text)
{
    return QStringLiteral("********%1********").arg(text);
}

} // namespace

SingleStartWorker::SingleStartWorker(const char *name, int queue, int inputBuffer, SIEnum::EditStatus editStatus,
                                     SIEnum::UiStatus uiStatus, PrgSingleStart *program, QObject *form, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_queue(queue)
    , m_inputBuffer(inputBuffer)
    , m_program(program)
    , m_form(form)
    , m_editStatus(editStatus)
    , m_uiStatus(uiStatus)
    , m_keyControl(std::make_unique<KeyControl>())
{
    // The worker begins suspended, so process() stops at the gate after startUp until resume() is
    // called, unless the step may run in a pause.
    m_gate.suspend();
    // The program applies the asked status later, on its own thread.
    if (program)
        connect(
            this, &SingleStartWorker::editStatusChanged, this,
            [this](SIEnum::EditStatus status) { m_statusAsked = int(status); }, Qt::DirectConnection);
}

// The new status is stored first and the pending request cleared afterwards, so takeFocusInStep
// never sees the request gone while the old status still stands.
void SingleStartWorker::setEditStatus(SIEnum::EditStatus status)
{
    m_editStatus = status;
    int asked = int(status);
    // Clears the request only if it is still this one. If status A was asked and then B, applying
    // A leaves B pending.
    m_statusAsked.compare_exchange_strong(asked, NO_STATUS_ASKED);
}

SingleStartWorker::~SingleStartWorker()
{
    qCDebug(lcSingleStart).noquote() << framed(QLatin1Char('~') + QLatin1String(m_name));
    // Ends the kept connections before the members go, since some of them call this object
    // directly from other threads.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        QObject::disconnect(connection);
}

void SingleStartWorker::suspend()
{
    // The gate closes before the wake-up is posted; the other way round the worker could wake,
    // find the gate open and wait on its queue again.
    m_gate.suspend();
    Utils::postMessage(m_queue, WAKE_ONLY);
}

void SingleStartWorker::resume()
{
    m_gate.resume();
}

// The call is queued as a Qt event of the worker's thread. The wake-only message ends a wait on
// the queue so that the loop gets to it.
void SingleStartWorker::runOnOwnThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    Utils::postMessage(m_queue, WAKE_ONLY);
}

bool SingleStartWorker::isKeyEntryWaiting() const
{
    return m_keyControl->isBusy();
}

RunningRace *SingleStartWorker::race() const
{
    // A worker without program (the intake's own tests) serves the open race.
    return m_program ? m_program->race() : currentRunningRace().data();
}

QObject *SingleStartWorker::findField(const char *objectName) const
{
    // A field found is kept until the page deletes it: every finish opens an
    // entry on it, and each search waited for a GUI thread busy with the race.
    const QByteArray name(objectName);
    {
        // Held only for the look-up. The search below takes the same mutex on another thread while
        // this one waits for it, so holding the lock across the call would block both.
        QMutexLocker lock(&m_fieldsMutex);
        if (const QPointer<QObject> known = m_fields.value(name))
            return known.data();
    }
    // The page's item tree changes on the GUI thread at any time (delegates,
    // loaders): a worker walking it could read items being deleted.
    QObject *field = nullptr;
    runOnThreadOf(m_keyControl.get(), [&] {
        if (m_form)
            field = m_form->findChild<QObject *>(QLatin1String(objectName));
        // Only a field that was found is remembered; a missing one is searched again at the next
        // call, when the page may have loaded it.
        if (field) {
            QMutexLocker lock(&m_fieldsMutex);
            m_fields.insert(name, field);
        }
    });
    return field;
}

void SingleStartWorker::connectCommon()
{
    if (m_program) {
        keep(connect(this, &SingleStartWorker::uiStatusChanged, m_program, &PrgSingleStart::uiStatusChanged));
        keep(connect(this, &SingleStartWorker::uiStatusRefresh, m_program, &PrgSingleStart::uiStatusRefresh));
    }
    const QSharedPointer<Application> application = applicationPointer;
    // A direct connection runs eventReceived on the emitting thread, so the announcement is posted
    // even while the worker is waiting.
    if (application)
        keep(connect(application.data(), &Application::eventReceived, this, &SingleStartWorker::eventReceived,
                     Qt::DirectConnection));
    // Direct for the same reason: a quit that was queued to a waiting worker could not end the
    // wait.
    keep(connect(this, &SingleStartWorker::quit, this, &SingleStartWorker::quitHandler, Qt::DirectConnection));
}

// The body of the worker's thread. It leaves on a quit request or when the gate's wait returns
// false, and both ways end in finished().
void SingleStartWorker::process()
{
    qCDebug(lcSingleStart).noquote() << framed(QLatin1String(m_name) + QLatin1String(" process"));
    startUp();
    while (!m_gate.isQuitRequested()) {
        QCoreApplication::processEvents();
        // The pause is checked between passes only, so a pass under way is completed before the
        // worker stops.
        if (m_gate.isSuspended() && !runsWhilePaused(m_step)) {
            m_isWaitingInPause = true;
            const bool goOn = m_gate.wait(0);
            m_isWaitingInPause = false;
            if (!goOn)
                break;
        }
        // The try block lies inside the loop, so an exception ends one pass and not the worker;
        // passFailed can put the state right before the next pass.
        try {
            runPass();
        } catch (const std::exception &e) {
            const QByteArray function = QByteArrayLiteral("Wenlo::Vek3::UI::") + m_name + "::process";
            Exceptions::inlineExceptionHandler(e.what(), function.constData(), __FILE__, __LINE__);
            passFailed(QString::fromUtf8(e.what()));
        }
    }
    emit finished();
}

void SingleStartWorker::runPass()
{
    beforePass();
    // A step under way has priority: messages stay in the queue until the step is back to 0.
    if (m_step != 0) {
        runStep(m_step);
        return;
    }
    m_previousStep = 0;
    if (m_gate.isQuitRequested())
        return;
    // Has to run before the wait, since it may post the very entry code that the wait then takes.
    takeFocusInStep();
    m_isWaitingForMessage = true;
    // Waits one slice of 50 ms at most. An empty result returns to process(), which then checks
    // quit and pause again.
    const boost::optional<QueueMessage> message = Utils::takeMessageProcessingEvents(m_queue, MESSAGE_SLICE_MS);
    m_isWaitingForMessage = false;
    if (!message || message->code == WAKE_ONLY)
        return;
    qCDebug(lcSingleStart).noquote()
        << QStringLiteral("%1 takes code %2").arg(QLatin1String(m_name)).arg(message->code);
    handleMessage(*message);
}

// Each pair names a field and the slot for its focus signal. The slot goes into a string-based
// connect, so it must be written with SLOT().
void SingleStartWorker::connectFields(std::initializer_list<std::pair<const char *, const char *>> focusSlots)
{
    for (const auto &focus : focusSlots) {
        QObject *field = findField(focus.first);
        // Asks the meta object first, because a string-based connect to a signal the field lacks
        // fails at run time.
        if (field && field->metaObject()->indexOfSignal("checkFocus()") >= 0)
            keep(connect(field, SIGNAL(checkFocus()), this, focus.second, Qt::QueuedConnection));
    }
    if (m_form && m_form->metaObject()->indexOfSignal("nextItemSelected(int,int,int)") >= 0)
        keep(connect(m_form, SIGNAL(nextItemSelected(int, int, int)), this, SLOT(onNextItemSelected(int, int, int))));
}

// Opens the number entry when its field gets the focus: the line becomes active and the entry code
// is posted to its own queue. During a fast edit nothing happens.
void SingleStartWorker::numberFieldFocused(SIEnum::EditStatus enabled, SIEnum::EditStatus active, int entryCode)
{
    if (m_program && m_program->isFastEditActive())
        return;
    // The worker holds an input in waitForStartLine. The line is only asked to become enabled, and
    // no entry is opened over the held input.
    if (m_step == 15) {
        emit editStatusChanged(enabled);
        return;
    }
    const SIEnum::EditStatus status = m_editStatus;
    if (status == active) {
        focusEditedField();
        // A step under way (not an entry of it), or one whose status the
        // program has yet to apply, may still leave the line enabled: the
        // field keeps the focus it got, so the entry opens then.
        if (m_boxAskedInStep && (m_step != 0 || m_statusAsked != NO_STATUS_ASKED) && !m_keyControl->isBusy())
            m_focusInStep = FocusInStep{enabled, active, entryCode};
        return;
    }
    // The entry opens right away, so a focus remembered earlier must not open a second one.
    m_focusInStep = boost::none;
    // From enabled the line becomes active at once. From another status it asks through the
    // signal, and the program applies the change later.
    if (status == enabled)
        m_editStatus = active;
    else
        emit editStatusChanged(active);
    Utils::postMessage(m_queue, entryCode);
}

// Opens the entry for a focus that arrived during a step. runPass calls it at step 0, before each
// wait for a message.
void SingleStartWorker::takeFocusInStep()
{
    // What the step left the line is known once the program applied it.
    if (m_statusAsked != NO_STATUS_ASKED)
        return;
    m_boxAskedInStep = false;
    if (!m_focusInStep)
        return;
    const FocusInStep focus = *m_focusInStep;
    m_focusInStep = boost::none;
    // Only the line's own end of a step: an edit the program gave another
    // line meanwhile stays there.
    if (m_editStatus != focus.enabled || (m_program && m_program->isFastEditActive()))
        return;
    QVariant first;
    QVariant second;
    // An entry code already in the queue will open the entry, so a second one is not added.
    if (Utils::findMessage(m_queue, focus.entryCode, first, second, false))
        return;
    m_editStatus = focus.active;
    Utils::postMessage(m_queue, focus.entryCode);
}

void SingleStartWorker::editFieldFocused(const LineStatuses &line, Qt::Key key)
{
    if (m_program && m_program->isFastEditActive())
        return;
    const QSharedPointer<Application> application = applicationPointer;
    const bool alt = application && application->systemHw() && application->systemHw()->isAltPressed();
    // F5 is also accepted in step 1, provided Alt is not pressed; other keys need step 2.
    const bool runInEntry = key == Qt::Key_F5 && m_step == 1 && !alt;
    if (m_step != 2 && !runInEntry)
        return;
    // A suspended edit is activated first, so the statuses read below are those after the
    // activation.
    if (m_editStatus == line.suspended)
        activateEdit();
    const SIEnum::UiStatus status = m_uiStatus;
    if (status == line.numberEdit || status == line.numberNoTimeEdit) {
        // While a number edit is open, the focus is passed on as a key press for that edit to
        // take. Otherwise an active line just gets the focus back.
        if (application)
            application->keyEmitter().pushTimed(key);
    } else if (m_editStatus == line.active) {
        focusEditedField();
    }
}

void SingleStartWorker::runStep(int)
{
    setStep(0);
}

void SingleStartWorker::quitHandler()
{
    // The quit request comes first, so whatever the calls below wake already finds it set.
    m_gate.requestQuit();
    beforeQuitWake();
    m_keyControl->close();
    // Ends an operator box the worker waits on (a box question waits in an
    // event loop of this thread), and every one it would open afterwards. A
    // worker never moved to a thread of its own leaves the GUI thread alone.
    QThread *own = thread();
    const QCoreApplication *instance = QCoreApplication::instance();
    if (instance && own != instance->thread()) {
        // And a look-up of the next athlete it waits in.
        own->requestInterruption();
        own->quit();
    }
    Utils::postMessage(m_queue, WAKE_ONLY);
}

void SingleStartWorker::eventReceived()
{
    // Every line hears of every input; a line whose buffer is empty would
    // only wake to find nothing. The input is counted in its buffer before
    // it is announced.
    if (RawEventsListModel::hasEvents(m_inputBuffer))
        Utils::postMessage(m_queue, 11);
}

bool SingleStartWorker::runsWhilePaused(int) const
{
    return false;
}

void SingleStartWorker::handleMessage(const QueueMessage &)
{
    setStep(0);
}

// Puts number and run back to the expected values and returns whether the run had changed. With
// run 2 and an expected run of 1 it stores 1 and returns true; with run 1 it returns false.
bool SingleStartWorker::undoRefusedInput(bool lockedLine, int logicalChannel, std::atomic<int> &number,
                                         int expectedNumber, std::atomic<int> &run, int expectedRun)
{
    RunningRace *open = race();
    if (lockedLine && open)
        open->setLineLocked(false, logicalChannel);
    number = expectedNumber;
    // exchange writes and reads in one step, so a change by another thread cannot slip in between
    // the comparison and the write.
    return run.exchange(expectedRun) != expectedRun;
}

void SingleStartWorker::saveSetting(const char *key, int value) const
{
    if (RunningRace *open = race())
        open->saveValue(QLatin1String(key), QString::number(value));
}

// Reads under the id of the open race; without a race the caller's default comes back.
int SingleStartWorker::loadSetting(const char *key, int defaultValue) const
{
    RunningRace *open = race();
    return open ? open->loadIntValue(open->getIdRace(), QLatin1String(key), defaultValue) : defaultValue;
}

EventsListModelEx *SingleStartWorker::events() const
{
    const RunningRace *open = race();
    return open ? open->eventsModel : nullptr;
}

// Takes one key that was pressed ahead of the entry. Return and Enter are dropped, F16 goes to the
// program, and other keys are put back for the entry to read.
void SingleStartWorker::preReadKeyBuffer()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    const int key = application->keyEmitter().take();
    if (key == 0 || key == Qt::Key_Return || key == Qt::Key_Enter)
        return;
    if (key == Qt::Key_F16) {
        const bool alt = application->systemHw() && application->systemHw()->isAltPressed();
        // Invoked by name with the default connection type, so the slot runs on the program's
        // thread and not on the worker's.
        if (m_program)
            QMetaObject::invokeMethod(m_program, "onHandleBDispKey", Q_ARG(bool, alt));
        return;
    }
    application->keyEmitter().push(key);
}

void SingleStartWorker::sendSetBibNumber(int bib) const
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application && application->serial())
        application->serial()->sendSetBibNumber(uint(bib));
}

void SingleStartWorker::serialOut(const Entities::EntityPtr<Entities::Event> &event, char reason) const
{
    const QSharedPointer<Application> application = applicationPointer;
    if (event && application && application->serial())
        application->serial()->serialOutEvent(true, true, event, reason, false);
}

void SingleStartWorker::print(const Entities::EntityPtr<Entities::Event> &event, int form, bool flag) const
{
    const QSharedPointer<Application> application = applicationPointer;
    if (event && application && application->printer())
        application->printer()->printEvent(event, uint(form), flag ? 1u : 0u);
}

int SingleStartWorker::displayMode() const
{
    return m_program ? int(m_program->currentDisplayMode()) : NO_DISPLAY_MODE;
}

// Replaces the running time on the board with the moved event's result, but only if the board
// still shows that bib in that run.
void SingleStartWorker::showMovedOnBoard(int bib, const Entities::EntityPtr<Entities::Event> &moved) const
{
    RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    // Locked over the check and both commands, so another user of this mutex cannot put a command
    // between them.
    QMutexLocker lock(&board->commandGroup(0).mutex);
    const RunningDisplayboard::Shown asked = board->requested.get();
    const int movedRun = int(moved->getRun());
    if (board->lastCommand.get().code != BOARD_RUNNING_TIME || !asked.bib || *asked.bib != bib || asked.run != movedRun)
        return;
    board->putCommand(0, BOARD_SELECT, boost::none, movedRun, Vek3Enum::QNO_LOGICAL_CHANNEL, NO_DISPLAY_MODE);
    // When the best time of the runs counts, the board shows the time of the run; otherwise the
    // program's display mode decides.
    const int mode = open->bestTimeOfRuns() != 0 ? int(Vek3Enum::SHOW_MANCHE) : displayMode();
    board->putCommand(0, BOARD_RESULT, bib, movedRun, int(moved->getLogicalChannel()), mode);
}

void SingleStartWorker::refusal(const QString &text) const
{
    Utils::showInfoMessage(text, REFUSAL_MS, QLatin1String(REFUSAL_COLOR));
}

bool SingleStartWorker::refusesDeclaration(const Entities::EntityPtr<Entities::Event> &event) const
{
    const qint64 flags = event->getFlag();
    // ANN_FLAG lifts the refusal: an event with NP_FLAG alone is refused, one with NP_FLAG and
    // ANN_FLAG may be edited. With both NP_FLAG and NA_FLAG the DNS text appears.
    if (!(flags & (EventBits::NP_FLAG | EventBits::NA_FLAG)) || (flags & EventBits::ANN_FLAG))
        return false;
    refusal((flags & EventBits::NP_FLAG) ? tr("Can't edit DNS event") : tr("Can't edit DNF event"));
    return true;
}

// Holds an input back while the start line is being edited. The result tells the caller whether
// the wait was not asked for, passed at once, held for a time, skipped or ended by a quit.
SingleStartWorker::StartLineWait SingleStartWorker::waitForStartLine(SIEnum::EditStatus ownActive,
                                                                     Entities::EntityPtr<Entities::Event> input)
{
    // Kept so that each way out except the skip can restore the step the worker was in.
    const int before = step();
    setStep(HOLD_STEP);
    const PrgSingleStart *prg = m_program;
    const StartThread *startLine = prg ? prg->startThread : nullptr;
    if (editStatus() == ownActive || !prg || prg->isFastEditActive() || !startLine) {
        setStep(before);
        return StartLineWait::NotAsked;
    }
    waitingForStartEdit = true;
    // An active start edit holds the input in any case, an enabled one only if the automatic
    // change between start and stop is off.
    const auto startEdits = [&] {
        const SIEnum::EditStatus status = startLine->editStatus();
        return status == SIEnum::START_EDIT_ACTIVE
               || (status == SIEnum::START_EDIT_ENABLED && !prg->getIsAutoStartStopChange());
    };
    bool held = false;
    // Ends on quit as well: the input stays stored for the next opening.
    while (!isQuitRequested() && startEdits() && step() != SKIPPED_STEP) {
        held = true;
        // Events are handled in slices of 50 ms, which lets a skip, a quit or the end of the start
        // edit reach this loop.
        Utils::processEvents(MESSAGE_SLICE_MS);
    }
    waitingForStartEdit = false;
    // Quit is tested before the skip, so an input is not marked as skipped while the worker is
    // closing.
    if (isQuitRequested()) {
        setStep(before);
        return StartLineWait::Quit;
    }
    if (step() == SKIPPED_STEP) {
        // Relies on an open race, since events() gives null without one.
        events()->setSkipped(input);
        setStep(5);
        return StartLineWait::Skipped;
    }
    setStep(before);
    return held ? StartLineWait::Held : StartLineWait::Passed;
}

void SingleStartWorker::returnInput(const Entities::EntityPtr<Entities::Event> &event, int buffer)
{
    // The input is stored before it is announced, so the woken worker finds it in the buffer.
    pushJournaledInput(buffer, event, event->getLogicalChannel());
    Utils::postMessage(m_queue, INPUT_WAITS);
}

bool SingleStartWorker::editEventTime(const char *field, Entities::EntityPtr<Entities::Event> &event, quint64 keys)
{
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const qint64 ticks =
        keyControl().getTime(findField(field), true, true, event->getTicks(), keys, boost::none, &key, &alt, 0);
    // The event stays untouched on quit, on a key other than Return or Enter, on a time of 0 and
    // on an unchanged time.
    if (isQuitRequested() || (key != Qt::Key_Return && key != Qt::Key_Enter) || ticks == 0
        || boost::optional<qint64>(ticks) == event->getTicks())
        return false;
    EventsListModelEx::EventChange change;
    change.ticks = ticks;
    // Marks the time as entered by keyboard.
    change.setMask = EventBits::KEYB_FLAG;
    events()->modifyEvent(event, change);
    return true;
}

boost::optional<int> SingleStartWorker::askSubstitution(int bib)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return boost::none;
    // Lets numberFieldFocused remember a focus that comes while the step is still under way.
    m_boxAskedInStep = true;
    // The callback lets the box end when the worker is asked to quit.
    return SubstitutionBox::ask(application->inputBox(), bib, [this] { return isQuitRequested(); });
}

void SingleStartWorker::setStep(int step)
{
    // Keeps the step being left. Going from 3 to 15 and back to 3 leaves 15 as the previous step.
    m_previousStep = m_step.exchange(step);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
