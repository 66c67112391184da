/*
 * Sleeps on a condition until a request sets the pending flag, then runs the stored pass, until
 * closeThread sets the stop flag. One mutex guards both flags and the future. A request made
 * before start stays pending and is served once the loop runs.
 */
#include "models/requestloop.h"

#include "app/utils.h"
#include "database/databasepool.h"
#include "entities/wenloexception.h"
#include "database/poolwait.h"

#include <QtConcurrent/QtConcurrentRun>

namespace Wenlo {
namespace Vek3 {
namespace UI {

RequestLoop::RequestLoop(QString threadName)
    : m_threadName(std::move(threadName))
{
}

RequestLoop::~RequestLoop()
{
    closeThread();
}

void RequestLoop::start(Pass pass)
{
    QMutexLocker locker(&m_mutex);
    if (m_stop || m_future.isRunning())
        return;
    m_pass = std::move(pass);
    m_future = QtConcurrent::run([this] { run(); });
}

void RequestLoop::request()
{
    QMutexLocker locker(&m_mutex);
    if (m_stop)
        return;
    m_pending = true;
    m_condition.wakeAll();
}

bool RequestLoop::isStopping() const
{
    QMutexLocker locker(&m_mutex);
    return m_stop || m_pending;
}

bool RequestLoop::isRunning() const
{
    QMutexLocker locker(&m_mutex);
    return m_future.isRunning();
}

void RequestLoop::closeThread()
{
    QFuture<void> future;
    {
        QMutexLocker locker(&m_mutex);
        m_stop = true;
        m_condition.wakeAll();
        // The future is copied so that the wait happens without the mutex, which run needs in
        // order to see the stop flag.
        future = m_future;
    }
    Dal_QxORM::waitServingEvents(future);
}

void RequestLoop::run()
{
    Utils::setCurrentThreadName(m_threadName);
    for (;;) {
        {
            QMutexLocker locker(&m_mutex);
            while (!m_pending && !m_stop)
                m_condition.wait(&m_mutex);
            if (m_stop)
                break;
            // Cleared before the pass, so that requests arriving during it set the flag again:
            // three of them lead to one more pass.
            m_pending = false;
        }
        try {
            m_pass();
        } catch (const std::exception &e) {
            // A pass that throws a std::exception is logged and the loop goes on to the next
            // request.
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RequestLoop::run", __FILE__, __LINE__);
        }
    }
    Dal_QxORM::removeDatabaseByThread();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
