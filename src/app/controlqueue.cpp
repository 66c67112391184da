#include "app/controlqueue.h"

#include "app/spinwait.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void ControlQueue::wake()
{
    QMutexLocker lock(&m_mutex);
    ++m_tokens;
    m_condition.wakeAll();
}

bool ControlQueue::take(unsigned long timeoutMs, std::chrono::microseconds spin)
{
    SpinWait::until([this] { return m_tokens.load(std::memory_order_acquire) > 0; }, spin);
    QMutexLocker lock(&m_mutex);
    const bool result = m_tokens > 0 || m_condition.wait(&m_mutex, timeoutMs);
    if (m_tokens > 0)
        --m_tokens;
    return result;
}

bool ControlQueue::find() const
{
    QMutexLocker lock(&m_mutex);
    return m_tokens > 0;
}

void ControlQueue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_tokens = 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
