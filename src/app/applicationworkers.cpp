// Application: the cyclic handler and the five service workers.

#include "app/application.h"

#include "app/applogging.h"
#include "app/signalsema.h"
#include "app/utils.h"
#include "bluetooth/handleprotobufbtthread.h"
#include "intake/handleevents.h"
#include "intake/servicethread.h"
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

const QString CYCLIC_HANDLER_THREAD = QStringLiteral("CyclicHandler thread");
const QString HANDLE_EVENTS_THREAD = QStringLiteral("HandleEvents thread");
const QString SERIAL_PATH_FINDER_THREAD = QStringLiteral("SerialPathFinder thread");
const QString SERIAL_SCHEDULER_THREAD = QStringLiteral("SerialScheduler thread");
const QString SERVICE_THREAD = QStringLiteral("Service thread");
const QString PROTOBUF_BT_THREAD_AT_START = QStringLiteral("Handle Protobuf BT Thread");
const QString PROTOBUF_BT_THREAD_AT_RESTART = QStringLiteral("Handle Bt Protobuf Thread");
const QString SERIAL_PATH_FINDER_PROPERTY = QStringLiteral("serialPathFinder");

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

void Application::startWorkers()
{
    startWorker(m_cyclicHandler, CYCLIC_HANDLER_THREAD);
    startServiceWorkers(PROTOBUF_BT_THREAD_AT_START);
}

void Application::startThreads()
{
    startServiceWorkers(PROTOBUF_BT_THREAD_AT_RESTART);
}

void Application::startServiceWorkers(const QString &bluetoothThreadName)
{
    startWorker(m_handleEventsThread, HANDLE_EVENTS_THREAD);
    if (startWorker(m_serialPathFinder, SERIAL_PATH_FINDER_THREAD))
        m_rootContext->setContextProperty(SERIAL_PATH_FINDER_PROPERTY, m_serialPathFinder);
    startWorker(m_serialSchedulerFinder, SERIAL_SCHEDULER_THREAD);
    startWorker(m_serviceThread, SERVICE_THREAD);
    startWorker(m_handleProtobufBTThread, bluetoothThreadName);
}

void Application::closeThreads()
{
    // All are asked before any is waited for, so they end side by side.
    askToQuit(m_handleEventsThread, "emit handleEventsThread->quit()");
    askToQuit(m_serialPathFinder, "emit serialPathFinder->quit()");
    askToQuit(m_serialSchedulerFinder, "emit serialSchedulerFinder->quit()");
    askToQuit(m_handleProtobufBTThread, "emit handleProtobufBTThread->quit()");
    askToQuit(m_serviceThread, "emit serviceThread->quit()");

    stopAndSettle(m_handleEventsThread);
    if (m_serialPathFinder) {
        // QML must never name it once it is gone: withdrawn first, given
        // back when it would not stop.
        m_rootContext->setContextProperty(SERIAL_PATH_FINDER_PROPERTY, nullptr);
        if (!Utils::stopThread(&m_serialPathFinder, false))
            m_rootContext->setContextProperty(SERIAL_PATH_FINDER_PROPERTY, m_serialPathFinder);
        QCoreApplication::processEvents();
    }
    stopAndSettle(m_serialSchedulerFinder, SEMA_SERIAL_OUTPUT);
    stopAndSettle(m_serviceThread);
    stopAndSettle(m_handleProtobufBTThread);
}

void Application::closeHandleEventsThread()
{
    Utils::stopThread(&m_handleEventsThread, true);
}

void Application::restartHandleEventsThread()
{
    // An intake worker that will not stop is kept (and reported): never two at once.
    if (!Utils::stopThread(&m_handleEventsThread, true))
        return;
    startWorker(m_handleEventsThread, HANDLE_EVENTS_THREAD);
}

void Application::suspendThreads()
{
    if (m_handleEventsThread)
        m_handleEventsThread->suspend();
    if (m_serialPathFinder)
        m_serialPathFinder->suspend();
    if (m_serialSchedulerFinder)
        m_serialSchedulerFinder->suspend();
    if (m_serviceThread)
        m_serviceThread->suspend();
    if (m_handleProtobufBTThread)
        m_handleProtobufBTThread->suspend();
}

void Application::resumeThreads()
{
    if (m_handleEventsThread)
        m_handleEventsThread->resume();
    if (m_serialPathFinder)
        m_serialPathFinder->resume();
    if (m_serialSchedulerFinder)
        m_serialSchedulerFinder->resume();
    if (m_serviceThread)
        m_serviceThread->resume();
    if (m_handleProtobufBTThread)
        m_handleProtobufBTThread->resume();
}

void Application::stopCyclicHandler()
{
    Utils::stopThread(&m_cyclicHandler, true);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
