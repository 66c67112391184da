/*
 * Runs the link's single worker from the GUI thread and keeps the messages that no worker has
 * delivered. A change of activity, or of role while active, goes through restart, which stops the
 * old worker before it makes the next, so that unsent messages are back in m_unsent when the new
 * worker asks for them. Tasks on the global pool append to that same list and announce it with
 * messageReady. A worker's connection state comes back by a queued signal and counts only while
 * that worker is the current one.
 */
#include "links/veknet.h"

#include "app/application.h"
#include "app/taskgate.h"
#include "app/utils.h"
#include "entities/wenloexception.h"
#include "links/linkslogging.h"
#include "links/veknetthread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

QString now()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Shows the wait overlay for its lifetime.
class WaitOverlay
{
public:
    WaitOverlay()
        : m_application(applicationPointer)
    {
        if (m_application)
            m_application->showWaitPlease(false, true);
    }
    ~WaitOverlay()
    {
        if (m_application)
            m_application->hideWaitPlease();
    }
    WaitOverlay(const WaitOverlay &) = delete;
    WaitOverlay &operator=(const WaitOverlay &) = delete;

private:
    // A shared copy, so the application that showed the overlay still exists to hide it; when it
    // is null, both steps are skipped.
    const QSharedPointer<Application> m_application;
};

} // namespace

const char *const VekNet::KEY_TCP_PORT = "NetTcpPort";
const char *const VekNet::KEY_ALLOWED_PARTNERS = "NetAllowedPartners";

VekNet::VekNet(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_race(race)
    , m_tasks(std::make_shared<TaskGate>())
{
    // Read once, here; a later setPort counts for workers that start after it.
    const QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    m_port = quint16(settings.value(QLatin1String(KEY_TCP_PORT), PORT).toUInt());
}

VekNet::~VekNet()
{
    // The gate closes before the workers stop, because a task still running uses this object's
    // mutexes and m_unsent.
    m_tasks->close();
    stopThreads();
    for (VekNetThread *worker : qAsConst(m_stranded))
        Utils::stopThread(&worker, true);
}

void VekNet::setIsActive(bool value)
{
    if (value == m_isActive)
        return;
    {
        WaitOverlay overlay;
        try {
            // Set before restart, which reads it to decide whether a new worker follows the stop.
            m_isActive = value;
            restart();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::VekNet::setIsActive", __FILE__, __LINE__);
        }
        emit isActiveChanged();
    }
}

void VekNet::setIsMaster(bool value)
{
    if (value == m_isMaster)
        return;
    WaitOverlay overlay;
    try {
        m_isMaster = value;
        if (m_isActive)
            restart();
        emit isMasterChanged();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::VekNet::setIsMaster", __FILE__, __LINE__);
    }
}

void VekNet::restart()
{
    // Stopping first also frees the TCP port, which the next worker may have to listen on.
    stopThreads();
    if (!m_isActive)
        return;
    QMutexLocker locker(&m_workersMutex);
    VekNetThread *worker = createThread(m_address);
    m_workers.insert(m_address, worker);
    worker->thread()->start(QThread::InheritPriority);
}

void VekNet::setGrandmasterSN(const QString &value)
{
    if (value == m_grandmasterSN)
        return;
    m_grandmasterSN = value;
    emit grandmasterSNChanged();
}

void VekNet::setIsSynchronized(bool value)
{
    if (value == m_isSynchronized)
        return;
    m_isSynchronized = value;
    emit isSynchronizedChanged();
}

QVariantList VekNet::getVekNetList()
{
    // Held while the worker is asked, so that stopThreads, which takes the same lock, cannot stop
    // it in between.
    QMutexLocker locker(&m_workersMutex);
    VekNetThread *const worker = m_workers.value(m_address);
    if (!worker || !worker->isPeerConnected())
        return {};
    return {QVariantMap{{QStringLiteral("Name"), m_address},
                        {QStringLiteral("IsConnected"), true},
                        {QStringLiteral("EndPoint"), m_address},
                        {QStringLiteral("BytesReceived"), 0}}};
}

VekNetThread *VekNet::createThread(const QString &address)
{
    VekNetThread *worker = Utils::createWorker<VekNetThread>(QStringLiteral("NetThread-") + address, m_race, this,
                                                             address);
    // Queued, so setConnected runs on this object's thread. The worker may have been stopped by
    // then, which is why setConnected only compares the pointer and does not use it.
    connect(worker, &VekNetThread::peerConnectedChanged, this,
            [this, worker](bool connected) { setConnected(worker, connected); }, Qt::QueuedConnection);
    return worker;
}

void VekNet::setConnected(VekNetThread *worker, bool value)
{
    {
        QMutexLocker locker(&m_workersMutex);
        if (m_workers.value(m_address) != worker)
            return; // a worker already stopped
    }
    if (value == m_isConnected)
        return;
    m_isConnected = value;
    emit isConnectedChanged();
}

VekNetThread *VekNet::worker()
{
    QMutexLocker locker(&m_workersMutex);
    return m_workers.value(m_address);
}

bool VekNet::stopThread(VekNetThread *worker, bool emitQuit)
{
    try {
        qCDebug(lcLinks).noquote() << now() << " Stop net thread " << worker->thread()->objectName();
        if (emitQuit)
            qCDebug(lcLinks) << "emit worker->quit()";
        // The helper gets the address of a copy, so worker still names the object if it has to go
        // to m_stranded.
        VekNetThread *stopping = worker;
        if (Utils::stopThread(&stopping, emitQuit))
            return true;
        m_stranded.append(worker);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::VekNet::stopThread", __FILE__, __LINE__);
    }
    return false;
}

void VekNet::stopThreads()
{
    QMutexLocker locker(&m_workersMutex);
    for (VekNetThread *worker : qAsConst(m_workers)) {
        emit worker->quit();
        qCDebug(lcLinks).noquote() << now() << "emit iterThread->quit()";
    }
    for (VekNetThread *worker : qAsConst(m_workers))
        stopThread(worker, false);
    m_workers.clear();
    // The stopped worker's own report of its lost peer arrives once the map is empty, and
    // setConnected ignores it; the state is therefore reset here.
    if (m_isConnected) {
        m_isConnected = false;
        emit isConnectedChanged();
    }
}

std::function<void()> VekNet::messageTask(std::function<QString()> build,
                                          std::function<void(const QString &)> deliver, const QString &list)
{
    // The task shares ownership of the gate, so it can still ask to enter after this object is
    // gone.
    return [this, gate = m_tasks, build = std::move(build), deliver = std::move(deliver), list] {
        const TaskGate::Pass pass = gate->enter();
        if (!pass)
            return;
        QMutexLocker locker(&m_conversionMutex);
        const QString text = build();
        // Runs whether or not the link is active; only the queueing below depends on that.
        deliver(text);
        // Kept here, not in a queued call to the worker: a worker that
        // stops for a change of role would drop what its queue still held.
        if (!m_isActive)
            return;
        {
            QMutexLocker unsent(&m_unsentMutex);
            m_unsent.append({text, list});
        }
        emit messageReady();
    };
}

void VekNet::keepUnsent(const QVector<NetMessage> &messages)
{
    QMutexLocker locker(&m_unsentMutex);
    // Older messages go in front: with A and B kept and C waiting, the next worker gets A, B, C.
    // The list has its own mutex because a stopping worker calls this while stopThreads holds
    // m_workersMutex and waits for it.
    m_unsent = messages + m_unsent;
}

QVector<NetMessage> VekNet::takeUnsent()
{
    QMutexLocker locker(&m_unsentMutex);
    QVector<NetMessage> messages;
    messages.swap(m_unsent);
    return messages;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
