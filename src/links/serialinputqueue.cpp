/*
 * Passes port notices from posting threads to waiting readers in order of arrival. A port posted
 * again keeps its place in the list, and take frees it for a new notice.
 */
#include "links/serialinputqueue.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void SerialInputQueue::post(const SerialInputNotice &notice)
{
    QMutexLocker locker(&m_mutex);
    bool pendingForPort = false;
    for (const SerialInputNotice &waiting : qAsConst(m_notices))
        pendingForPort = pendingForPort || waiting.key == notice.key;
    if (!pendingForPort)
        m_notices.append(notice);
    m_noticePosted.wakeAll();
}

boost::optional<SerialInputNotice> SerialInputQueue::take(int waitMs, const std::function<bool()> &stop)
{
    QMutexLocker locker(&m_mutex);
    // Waits once, without a loop, so an early wake-up or another taker can bring back none before
    // waitMs is over. A negative waitMs becomes 0, as the cast would make it a huge wait.
    if (m_notices.isEmpty() && !(stop && stop()))
        m_noticePosted.wait(&m_mutex, static_cast<unsigned long>(qMax(waitMs, 0)));
    if (m_notices.isEmpty())
        return boost::none;
    return m_notices.takeFirst();
}

bool SerialInputQueue::hasNotice(const SerialInputNotice &port, int waitMs, const std::function<bool()> &stop)
{
    QMutexLocker locker(&m_mutex);
    if (m_notices.isEmpty() && !(stop && stop()))
        m_noticePosted.wait(&m_mutex, static_cast<unsigned long>(qMax(waitMs, 0)));
    // A notice of another port ends the wait too, and the answer is then false.
    return m_notices.contains(port);
}

void SerialInputQueue::wakeWaiters()
{
    // Under the lock: a waiter is either waiting already or sees its stop.
    QMutexLocker locker(&m_mutex);
    m_noticePosted.wakeAll();
}

QList<SerialInputNotice> SerialInputQueue::pending() const
{
    QMutexLocker locker(&m_mutex);
    return m_notices;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
