/*
 * Keeps a quit flag and a pause flag under one mutex, with one condition that requestQuit and
 * resume signal. The waits release the mutex while they sleep, so other threads can change the
 * flags meanwhile. The quit flag is never cleared, so a gate serves a single run of its loop.
 */
#include "app/workergate.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void WorkerGate::requestQuit()
{
    QMutexLocker lock(&m_mutex);
    m_quit = true;
    m_paused = false;
    m_condition.wakeAll();
}

bool WorkerGate::isQuitRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_quit;
}

void WorkerGate::suspend()
{
    QMutexLocker lock(&m_mutex);
    m_paused = true;
}

void WorkerGate::resume()
{
    QMutexLocker lock(&m_mutex);
    m_paused = false;
    m_condition.wakeAll();
}

bool WorkerGate::isSuspended() const
{
    QMutexLocker lock(&m_mutex);
    return m_paused;
}

bool WorkerGate::wait(unsigned long timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    // A loop, since a wait can end without a signal, or suspend can be called again before the
    // waiter has the mutex back.
    while (m_paused && !m_quit)
        m_condition.wait(&m_mutex);
    if (!m_quit)
        m_condition.wait(&m_mutex, timeoutMs);
    return !m_quit;
}

bool WorkerGate::waitSlice(unsigned long sliceMs)
{
    QMutexLocker lock(&m_mutex);
    if (m_paused && !m_quit)
        m_condition.wait(&m_mutex, sliceMs);
    // True after a quit even if suspend came later, so the caller moves on and can see the quit.
    return !m_paused || m_quit;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
