#include "app/messagequeue.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void MessageQueue::post(int code, const QVariant &value1, const QVariant &value2)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        m_messages.push_back(QueueMessage{code, value1, value2});
    }
    // Woken with the lock still held, the taker would park on it at once;
    // a taker not yet waiting sees the message before it waits.
    m_condition.wakeAll();
}

void MessageQueue::wake()
{
    QMutexLocker lock(&m_mutex);
    m_condition.wakeAll();
}

boost::optional<QueueMessage> MessageQueue::takeFirst()
{
    if (m_messages.empty())
        return boost::none;
    QueueMessage message = std::move(m_messages.front());
    m_messages.pop_front();
    return message;
}

boost::optional<QueueMessage> MessageQueue::take(unsigned long timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    if (m_messages.empty() && !m_closed)
        m_condition.wait(&m_mutex, timeoutMs);
    return takeFirst();
}

boost::optional<QueueMessage> MessageQueue::takeProcessingEvents(unsigned long sliceMs)
{
    QMutexLocker lock(&m_mutex);
    while (m_messages.empty() && !m_closed) {
        if (m_condition.wait(&m_mutex, sliceMs))
            break;
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lock.relock();
    }
    return takeFirst();
}

bool MessageQueue::find(int code, QVariant &value1, QVariant &value2, bool remove)
{
    QMutexLocker lock(&m_mutex);
    if (code == -1)
        return !m_messages.empty();
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        if (it->code != code)
            continue;
        if (value1.isValid() && it->value1 != value1)
            continue;
        if (value2.isValid() && it->value2 != value2)
            continue;
        value1 = it->value1;
        value2 = it->value2;
        if (remove)
            m_messages.erase(it);
        return true;
    }
    return false;
}

int MessageQueue::count() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_messages.size());
}

void MessageQueue::clear()
{
    std::deque<QueueMessage> dropped;
    QMutexLocker lock(&m_mutex);
    dropped.swap(m_messages);
    lock.unlock();
    // As in close: the values go outside the lock.
}

void MessageQueue::close()
{
    std::deque<QueueMessage> dropped;
    {
        QMutexLocker lock(&m_mutex);
        m_closed = true;
        dropped.swap(m_messages);
        m_condition.wakeAll();
    }
    // The values are destroyed here, outside the lock: a value may hold an
    // object whose destructor takes locks of its own.
}

bool MessageQueue::isClosed() const
{
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
