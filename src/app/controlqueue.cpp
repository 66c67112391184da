#include "app/controlqueue.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void ControlQueue::wake()
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_tokens;
    }
    // Woken after the lock is let go: a taker woken under it would only
    // park again on the lock.
    m_condition.wakeAll();
}

bool ControlQueue::take(unsigned long timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    // The answer is whether a token was taken: a token that came in as the
    // wait timed out is taken, so it must count as a wake-up, or it is lost.
    const QDeadlineTimer deadline(timeoutMs == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                         : QDeadlineTimer(qint64(timeoutMs)));
    while (m_tokens == 0) {
        if (!m_condition.wait(&m_mutex, deadline))
            break;
    }
    if (m_tokens == 0)
        return false;
    --m_tokens;
    return true;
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
