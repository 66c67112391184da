// ApplicationAssembly: the cyclic handler and the five service workers.

#include "shell/applicationassembly.h"

#include "app/applogging.h"
#include "app/signalsema.h"
#include "app/utils.h"
#include "bluetooth/handleprotobufbtthread.h"
#include "intake/handleevents.h"
#include "intake/servicethread.h"
#include "intake/waitingjournalrows.h"
#include "links/serialpathfinder.h"
#include "links/serialscheduler.h"
#include "race/cyclichandlerex.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Acts on each service worker that exists, in the order they start.
template <class Act>
void forEachServiceWorker(ApplicationParts::Held &held, Act act)
{
    const auto each = [&act](auto *worker) {
        if (worker)
            act(worker);
    };
    each(held.handleEvents);
    each(held.serialPathFinder);
    each(held.serialScheduler);
    each(held.serviceThread);
    each(held.handleProtobufBTThread);
}

const QString CYCLIC_HANDLER_THREAD = QStringLiteral("CyclicHandler thread");
const QString HANDLE_EVENTS_THREAD = QStringLiteral("HandleEvents thread");
const QString SERIAL_PATH_FINDER_THREAD = QStringLiteral("SerialPathFinder thread");
const QString SERIAL_SCHEDULER_THREAD = QStringLiteral("SerialScheduler thread");
const QString SERVICE_THREAD = QStringLiteral("Service thread");
const QString PROTOBUF_BT_THREAD_AT_START = QStringLiteral("Handle Protobuf BT Thread");
const QString PROTOBUF_BT_THREAD_AT_RESTART = QStringLiteral("Handle Bt Protobuf Thread");
const QString SERIAL_PATH_FINDER_PROPERTY = QStringLiteral("serialPathFinder");
// The wait for an input or service pass under way before the race's objects
// go: at most WORKER_IDLE_WAITS times WORKER_IDLE_WAIT_MS.
constexpr int WORKER_IDLE_WAITS = 1000;
constexpr unsigned long WORKER_IDLE_WAIT_MS = 10;

// Creates and starts the worker when the member is empty; true when it did.
template <class T>
bool startWorker(T *&member, const QString &threadName)
{
    if (member)
        return false;
    member = Utils::createWorker<T>(threadName);
    member->thread()->start(QThread::InheritPriority);
    return true;
}

template <class T>
void askToQuit(T *worker, const char *logText)
{
    if (!worker)
        return;
    emit worker->quit();
    qCDebug(lcApp) << logText;
}

// Stops the worker, if any, then gives the GUI thread one pass of its events.
template <class T>
void stopAndSettle(T *&worker, boost::optional<SignalSema> sema = boost::none)
{
    if (!worker)
        return;
    Utils::stopThread(&worker, false, sema);
    QCoreApplication::processEvents();
}

} // namespace

void ApplicationAssembly::startCyclicHandler(Held &held)
{
    startWorker(held.cyclicHandler, CYCLIC_HANDLER_THREAD);
}

void ApplicationAssembly::stopCyclicHandler(Held &held)
{
    Utils::stopThread(&held.cyclicHandler, true);
}

void ApplicationAssembly::startServiceWorkers(Held &held, QQmlContext &context, bool atStart)
{
    startWorker(held.handleEvents, HANDLE_EVENTS_THREAD);
    if (startWorker(held.serialPathFinder, SERIAL_PATH_FINDER_THREAD))
        context.setContextProperty(SERIAL_PATH_FINDER_PROPERTY, held.serialPathFinder);
    startWorker(held.serialScheduler, SERIAL_SCHEDULER_THREAD);
    startWorker(held.serviceThread, SERVICE_THREAD);
    startWorker(held.handleProtobufBTThread, atStart ? PROTOBUF_BT_THREAD_AT_START : PROTOBUF_BT_THREAD_AT_RESTART);
}

void ApplicationAssembly::closeServiceWorkers(Held &held, QQmlContext &context)
{
    // All are asked before any is waited for, so they end side by side.
    askToQuit(held.handleEvents, "emit handleEventsThread->quit()");
    askToQuit(held.serialPathFinder, "emit serialPathFinder->quit()");
    askToQuit(held.serialScheduler, "emit serialSchedulerFinder->quit()");
    askToQuit(held.handleProtobufBTThread, "emit handleProtobufBTThread->quit()");
    askToQuit(held.serviceThread, "emit serviceThread->quit()");

    stopAndSettle(held.handleEvents);
    if (held.serialPathFinder) {
        // QML must never name it once it is gone: withdrawn first, given
        // back when it would not stop.
        context.setContextProperty(SERIAL_PATH_FINDER_PROPERTY, nullptr);
        if (!Utils::stopThread(&held.serialPathFinder, false))
            context.setContextProperty(SERIAL_PATH_FINDER_PROPERTY, held.serialPathFinder);
        QCoreApplication::processEvents();
    }
    stopAndSettle(held.serialScheduler, SEMA_SERIAL_OUTPUT);
    stopAndSettle(held.serviceThread);
    stopAndSettle(held.handleProtobufBTThread);
}

void ApplicationAssembly::suspendServiceWorkers(Held &held)
{
    forEachServiceWorker(held, [](auto *worker) { worker->suspend(); });
}

void ApplicationAssembly::resumeServiceWorkers(Held &held)
{
    forEachServiceWorker(held, [](auto *worker) { worker->resume(); });
}

bool ApplicationAssembly::stopIntakeWorker(Held &held)
{
    return Utils::stopThread(&held.handleEvents, true);
}

void ApplicationAssembly::startIntakeWorker(Held &held)
{
    startWorker(held.handleEvents, HANDLE_EVENTS_THREAD);
}

std::function<void()> ApplicationAssembly::quietenRaceWorkers(Held &held)
{
    // The intake and the service pass reach the race's objects through the
    // race alone: neither may be in them while they are deleted.
    const bool intakeWasSuspended = held.handleEvents && held.handleEvents->isSuspended();
    const bool serviceWasSuspended = held.serviceThread && held.serviceThread->isSuspended();
    if (held.handleProtobufBTThread)
        held.handleProtobufBTThread->letGoOfRace();
    if (held.handleEvents)
        held.handleEvents->suspend();
    if (held.serviceThread)
        held.serviceThread->suspend();
    // The serial link's reader is not suspended: it takes up no closing
    // race, and ends what it reads for one (its uploads reach the race's
    // lists, which go with the race).
    const auto busy = [&held] {
        return (held.handleEvents && held.handleEvents->isInputUnderWay())
            || (held.serviceThread && held.serviceThread->isPassUnderWay())
            || (held.serialPathFinder && held.serialPathFinder->holdsRace());
    };
    for (int wait = 0; busy() && wait < WORKER_IDLE_WAITS; ++wait)
        Utils::processEvents(WORKER_IDLE_WAIT_MS);
    return [&held, intakeWasSuspended, serviceWasSuspended] {
        if (held.handleEvents && !intakeWasSuspended)
            held.handleEvents->resume();
        if (held.serviceThread && !serviceWasSuspended)
            held.serviceThread->resume();
    };
}

int ApplicationAssembly::unjournaledInputs(Held &held) const
{
    return held.handleEvents ? held.handleEvents->unjournaledCount() + WaitingJournalRows::count()
                             : WaitingJournalRows::count();
}

bool ApplicationAssembly::clearJournalThroughIntake(Held &held)
{
    // The journal belongs to the intake's thread.
    if (!held.handleEvents)
        return false;
    emit held.handleEvents->clearEvents();
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
