/*
 * Runs the stopwatch worker: a loop takes codes from the program queue and passes each to a
 * handler, and between messages it lets the queued calls from the page run. A gate, closed from
 * construction, holds the loop until resume(). Arriving events and suspend() post a code that
 * wakes the loop, and quitHandler() ends its waits so that process() can emit finished(). Changes
 * of status, bib, lap and time go back to the page as signals relayed through prg. Focus on a
 * field is turned into a key press, put off while a message is being handled.
 */
#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keyemitter.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchlogging.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int PROGRAM_QUEUE = 3;
// Limits one wait for a message, so that runLoop() looks at isQuit, the gate and the queued calls
// again even when the queue stays empty.
constexpr unsigned long MESSAGE_SLICE_MS = 50;
constexpr int WAKE_ONLY = -1;
constexpr int EVENT_WAITS = 11;
constexpr int STOP_CHANNEL = 65535;

Application *application()
{
    return applicationPointer.data();
}

} // namespace

// Both form and prg may be null; the parts that need them are then left out. Fields are found by
// object name, and each connection is recorded in connections so that the destructor can undo it.
SimpleStopwatchThread::SimpleStopwatchThread(PrgSimpleStopwatch *prg, QObject *form, QObject *parent)
    : QObject(parent)
    , form(form)
    , prg(prg)
{
    // The display signals name the types in full.
    qRegisterMetaType<SSEnum::Status>("Wenlo::Vek3::UI::SSEnum::Status");
    qRegisterMetaType<SSEnum::UiStatus>("Wenlo::Vek3::UI::SSEnum::UiStatus");
    // The worker starts suspended: process() waits at the gate until resume() is called.
    gate.suspend();
    if (form) {
        bibNumberField = form->findChild<QObject *>(QStringLiteral("txtBibNumber"));
        runField = form->findChild<QObject *>(QStringLiteral("txtRun"));
        maxLapNumberField = form->findChild<QObject *>(QStringLiteral("txtMaxLapNumber"));
        timeField = form->findChild<QObject *>(QStringLiteral("txtTime"));
        connectField(bibNumberField, SLOT(onBibNumberCheckFocus()));
        connectField(timeField, SLOT(onTimeCheckFocus()));
        connectField(runField, SLOT(onRunCheckFocus()));
        connectField(maxLapNumberField, SLOT(onMaxLapNumberCheckFocus()));
    }
    connectDisplay();
    // form is known here as a plain QObject, so its signal is looked up by name at run time.
    // Countdown gets a key slot of its own.
    if (form && form->metaObject()->indexOfSignal("keyPressed(int,int)") >= 0) {
        const bool countdown = prg && prg->configuration == SSEnum::COUNTDOWN;
        connections.append(connect(form, SIGNAL(keyPressed(int, int)), this,
                                   countdown ? SLOT(onKeyPressedCountdown(int, int)) : SLOT(onKeyPressed(int, int))));
    }
    RunningRace *race = prg ? prg->race() : nullptr;
    if (race && race->isNewRace() == Vek3Enum::RECALLED_RACE)
        loadCurrentValues();
    // These empty texts clear the page. They have to follow connectDisplay(), or no one would
    // receive them.
    emit timeChanged(QString());
    emit startTimeChanged(QString());
    emit runChanged(QString());
    emit lapTimeChanged(QString());
    emit bibNumberChanged(QString());
    // The chosen course's last passage is the stop; without one, the first.
    if (prg && prg->configuration == SSEnum::CRONO_IPPODROMI) {
        const boost::optional<QVector<HippodromeSequenceItem>> items = prg->currentHippodromeItems();
        setLapToBeStop(items ? items->size() : 1);
    }
    // Direct, so the slot runs in the emitting thread and can wake a worker that is waiting for a
    // message. It must therefore do no more than read the page status and post a code.
    if (Application *app = application())
        connections.append(connect(app, &Application::eventReceived, this, &SimpleStopwatchThread::eventReceived,
                                   Qt::DirectConnection));
    // Direct as well: a worker held at the gate runs no queued calls, so a queued quit would never
    // reach it.
    connections.append(
        connect(this, &SimpleStopwatchThread::quit, this, &SimpleStopwatchThread::quitHandler, Qt::DirectConnection));
}

SimpleStopwatchThread::~SimpleStopwatchThread()
{
    qCDebug(lcSimpleStopwatch).noquote() << QStringLiteral("********~SimpleStopwatchThread********");
    // A printout's task prints with this worker's operations.
    {
        QMutexLocker lock(&printTaskMutex);
        printTask.waitForFinished();
    }
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
}

// A missing field, or one without a checkFocus signal, is passed over. The queued connection makes
// the slot run in this object's thread, when runLoop() processes its events.
void SimpleStopwatchThread::connectField(QObject *field, const char *slot)
{
    if (field && field->metaObject()->indexOfSignal("checkFocus()") >= 0)
        connections.append(connect(field, SIGNAL(checkFocus()), this, slot, Qt::QueuedConnection));
}

// Relays the worker's signals to prg. The first three are queued even within one thread; the
// others use the default type, which queues when the emitting thread is not the one prg lives in.
void SimpleStopwatchThread::connectDisplay()
{
    if (!prg)
        return;
    using W = SimpleStopwatchThread;
    using P = PrgSimpleStopwatch;
    connections << connect(this, &W::timeChanged, prg, &P::timeChanged, Qt::QueuedConnection)
                << connect(this, &W::allTimesChanged, prg, &P::allTimesChanged, Qt::QueuedConnection)
                << connect(this, &W::startTimeChanged, prg, &P::startTimeChanged, Qt::QueuedConnection)
                << connect(this, &W::runChanged, prg, &P::runChanged)
                << connect(this, &W::lapTimeChanged, prg, &P::lapTimeChanged)
                << connect(this, &W::bibNumberChanged, prg, &P::bibNumberChanged)
                << connect(this, &W::lapNumberChanged, prg, &P::lapNumberChanged)
                << connect(this, &W::uiStatusChanged, prg, &P::uiStatusChanged)
                << connect(this, &W::statusChanged, prg, &P::statusChanged)
                << connect(this, &W::uiStatusRefresh, prg, &P::uiStatusRefresh)
                << connect(this, &W::goToFirstStop, prg, &P::goToFirstStop);
}

void SimpleStopwatchThread::saveCurrentValues()
{
    RunningRace *race = prg ? prg->race() : nullptr;
    if (!race)
        return;
    race->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
    race->saveValue(QStringLiteral("CurrentRun"), QString::number(race->currentRun()));
    race->saveValue(QStringLiteral("CurrentLapToBeStop"), QString::number(prg->currentLapToBeStop.load()));
}

// --- the loop

void SimpleStopwatchThread::process()
{
    qCDebug(lcSimpleStopwatch) << "SimpleStopwatchThread process";
    // The configuration is read once, so changing it later does not switch a loop that is already
    // running.
    if (prg && prg->configuration == SSEnum::COUNTDOWN)
        countdownLoop();
    else
        stopwatchLoop();
    emit finished();
}

void SimpleStopwatchThread::stopwatchLoop()
{
    crnSimpleStopwatch();
}

void SimpleStopwatchThread::countdownLoop()
{
    crnCountdown();
}

// Takes messages until isQuit is set or the gate refuses. An exception from handle ends that
// message, not the loop: it is reported under the name in function, and then failed is called if
// one was given.
void SimpleStopwatchThread::runLoop(const char *function, const std::function<void(const QueueMessage &)> &handle,
                                    const std::function<void()> &failed)
{
    while (!isQuit) {
        // The operator's keys and the fields' focus arrive as queued calls.
        QCoreApplication::processEvents();
        if (!passGate())
            break;
        const boost::optional<QueueMessage> message =
            isQuit ? boost::none : Utils::takeMessageProcessingEvents(PROGRAM_QUEUE, MESSAGE_SLICE_MS);
        // An empty wait starts another pass. A message taken after the quit is dropped without
        // being handled.
        if (!message || isQuit)
            continue;
        qCDebug(lcSimpleStopwatch).noquote() << QStringLiteral("SimpleStopwatchThread takes code %1").arg(message->code);
        try {
            // The object lives for the try block, so it is already destroyed when the catch block
            // and failed() run.
            const Action action(*this);
            handle(*message);
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
            if (failed)
                failed();
        }
    }
}

// Returns false when the loop must end. An open gate is passed at once; otherwise the thread
// blocks, and waiting is true for just that time.
bool SimpleStopwatchThread::passGate()
{
    if (!gate.isSuspended())
        return !isQuit;
    waiting = true;
    const bool goOn = gate.wait(0);
    waiting = false;
    return goOn && !isQuit;
}

// Runs in the thread that emits quit. isQuit is set before anything is woken, so a wait that ends
// finds it true and the loop does not start another message.
void SimpleStopwatchThread::quitHandler()
{
    isQuit = true;
    gate.requestQuit();
    // Ends an open entry and every later one: the page may go with the race.
    keyControl.close();
    // Ends a box the worker waits in (its local event loop belongs to this
    // thread) and every one it would open afterwards. A worker never moved to
    // a thread of its own leaves the GUI thread alone.
    QThread *own = thread();
    const QCoreApplication *instance = QCoreApplication::instance();
    if (instance && own != instance->thread())
        own->quit();
    // Ends a wait for the next message; the loop then sees isQuit and leaves.
    Utils::postMessage(PROGRAM_QUEUE, WAKE_ONLY);
}

void SimpleStopwatchThread::resume()
{
    gate.resume();
}

void SimpleStopwatchThread::suspend()
{
    gate.suspend();
    // The worker may be waiting for a message and not at the gate. The code brings it round to
    // passGate(), where it stops.
    Utils::postMessage(PROGRAM_QUEUE, WAKE_ONLY);
}

// Posts a notice that an event waits; the event itself is not touched. While the page is in review
// no notice is posted.
void SimpleStopwatchThread::eventReceived()
{
    if (uiStatus == SSEnum::STATUS_REVIEW)
        return;
    Utils::postMessage(PROGRAM_QUEUE, EVENT_WAITS);
}

// --- state

void SimpleStopwatchThread::setStatus(SSEnum::Status value)
{
    // exchange() stores the new status and returns the old one in a single atomic step, so the
    // pair in the signal belongs together even if two threads set the status.
    const SSEnum::Status old = SSEnum::Status(status.exchange(value));
    emit statusChanged(value, old);
}

void SimpleStopwatchThread::setUiStatus(SSEnum::UiStatus value)
{
    uiStatus = value;
    emit uiStatusChanged(value);
}

void SimpleStopwatchThread::clearRunningTime()
{
    // The stop returns once no refresh of the running time runs any more.
    if (CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr)
        cyclic->stopRunningTime();
    if (RunningRace *race = prg ? prg->race() : nullptr)
        race->runningTimeFlags[0] = false;
    // Sent after the refresh has been stopped, since a refresh still under way could fill the
    // cleared fields again.
    emit timeChanged(QString());
    emit lapTimeChanged(QString());
}

// A stop has channel 65535, which is no lap number, so the total is shown in its place: with a
// total of 5, lap 3 gives 3 and 5, and the stop gives 5 and 5. Without a last event the lap is 0.
void SimpleStopwatchThread::emitLapNumber()
{
    const int total = prg ? prg->currentLapToBeStop.load() : 1;
    int lap = 0;
    {
        QMutexLocker lock(&eventMutex);
        if (lastEvent)
            lap = lastEvent->getLogicalChannel() == STOP_CHANNEL ? total : int(quint32(lastEvent->getLogicalChannel()));
    }
    emit lapNumberChanged(QString::number(lap), QString::number(total));
}

void SimpleStopwatchThread::timeOutTimer()
{
    emit timeChanged(QString());
    emit bibNumberChanged(QStringLiteral("-----"));
}

// --- the page's fields

bool SimpleStopwatchThread::isIdleAtReset() const
{
    return uiStatus == SSEnum::STATUS_DEFAULT && status == SSEnum::RESET_STATE;
}

void SimpleStopwatchThread::sendKey(int key)
{
    if (Application *app = application())
        app->keyEmitter().emitKey(Qt::Key(key), form.data());
}

// Counted before it is sent, so the count is there when takesFocusKey() meets the key.
void SimpleStopwatchThread::sendFocusKey(int key)
{
    ++focusKeysSent[key];
    sendKey(key);
}

// Tells whether a key may act. With no focus key outstanding it is taken as the operator's own and
// accepted. Otherwise one is counted off and the status is tested again, as it may have changed
// since the key was sent. With one F4 outstanding, the first F4 is tested and the second is
// accepted.
bool SimpleStopwatchThread::takesFocusKey(int key)
{
    const auto sent = focusKeysSent.find(key);
    if (sent == focusKeysSent.end() || *sent == 0)
        return true;
    --*sent;
    // The maximum lap's entry opens in any status; the others at reset.
    return key == Qt::Key_F3 ? uiStatus == SSEnum::STATUS_DEFAULT : isIdleAtReset();
}

// Remembers the field while a message is being handled and returns true, so the caller sends no
// key. A later focus replaces an earlier one; afterAction() picks up the last.
bool SimpleStopwatchThread::focusWaitsForAction(QObject *field)
{
    if (!isMidAction())
        return false;
    focusAfterAction = field;
    return true;
}

void SimpleStopwatchThread::afterAction()
{
    if (isQuit)
        return;
    // The zero timer releases the keys from the event loop and not from inside this call.
    if (!heldKeys.isEmpty())
        QTimer::singleShot(0, this, [this] { releaseHeldKeys(); });
    // The copy is a QPointer, so it turns null if the field is destroyed before the queued call
    // runs. Clearing the member makes the focus count once.
    const QPointer<QObject> field = focusAfterAction;
    focusAfterAction.clear();
    if (!field)
        return;
    // Queued with the field as context, so the lambda runs in the field's own thread, where its
    // properties may be read. activeFocus is asked again there, because the focus may have moved
    // on during the action.
    QMetaObject::invokeMethod(
        field.data(),
        [field] {
            if (field && field->property("activeFocus").toBool())
                QMetaObject::invokeMethod(field.data(), "checkFocus");
        },
        Qt::QueuedConnection);
}

void SimpleStopwatchThread::onBibNumberCheckFocus()
{
    // focusWaitsForAction() has to come first: it records the field as a side effect, which a
    // failed status test in front of it would prevent.
    if (!focusWaitsForAction(bibNumberField) && isIdleAtReset())
        sendFocusKey(Qt::Key_Return);
}

void SimpleStopwatchThread::onRunCheckFocus()
{
    if (!focusWaitsForAction(runField) && isIdleAtReset())
        sendFocusKey(Qt::Key_F4);
}

void SimpleStopwatchThread::onMaxLapNumberCheckFocus()
{
    if (!focusWaitsForAction(maxLapNumberField) && uiStatus == SSEnum::STATUS_DEFAULT)
        sendFocusKey(Qt::Key_F3);
}

void SimpleStopwatchThread::onTimeCheckFocus()
{
    if (focusWaitsForAction(timeField) || !isIdleAtReset())
        return;
    // Countdown opens the time entry with another key, matching the separate key slot chosen in
    // the constructor.
    const bool countdown = prg && prg->configuration == SSEnum::COUNTDOWN;
    sendFocusKey(countdown ? Qt::Key_F1 : Qt::Key_F2);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
