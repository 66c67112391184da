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
    if (m_handleEventsThread) {
        emit m_handleEventsThread->quit();
        qCDebug(lcApp) << "emit handleEventsThread->quit()";
    }
    if (m_serialPathFinder) {
        emit m_serialPathFinder->quit();
        qCDebug(lcApp) << "emit serialPathFinder->quit()";
    }
    if (m_serialSchedulerFinder) {
        emit m_serialSchedulerFinder->quit();
        qCDebug(lcApp) << "emit serialSchedulerFinder->quit()";
    }
    if (m_handleProtobufBTThread) {
        emit m_handleProtobufBTThread->quit();
        qCDebug(lcApp) << "emit handleProtobufBTThread->quit()";
    }
    if (m_serviceThread) {
        emit m_serviceThread->quit();
        qCDebug(lcApp) << "emit serviceThread->quit()";
    }

    if (m_handleEventsThread) {
        Utils::stopThread(&m_handleEventsThread, false);
        QCoreApplication::processEvents();
    }
    if (m_serialPathFinder) {
        Utils::stopThread(&m_serialPathFinder, false);
        QCoreApplication::processEvents();
    }
    if (m_serialSchedulerFinder) {
        Utils::stopThread(&m_serialSchedulerFinder, false, SEMA_SERIAL_OUTPUT);
        if (!m_serialPathFinder)
            m_rootContext->setContextProperty(SERIAL_PATH_FINDER_PROPERTY, nullptr);
        QCoreApplication::processEvents();
    }
    if (m_serviceThread) {
        Utils::stopThread(&m_serviceThread, false);
        QCoreApplication::processEvents();
    }
    if (m_handleProtobufBTThread) {
        Utils::stopThread(&m_handleProtobufBTThread, false);
        QCoreApplication::processEvents();
    }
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
