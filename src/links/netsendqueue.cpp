/*
 * Keeps outgoing link messages in order and tracks whether the first one is on the wire.
 * transmitHead marks the head as sent and notes its ID, acknowledge removes it when that ID comes
 * back, and forgetHead must run whenever another message may have become the head.
 */
#include "links/netsendqueue.h"

#include "app/utils.h"

#include <QJsonArray>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void NetSendQueue::append(const NetMessage &message)
{
    if (!message.list.isEmpty()) {
        // A head on the wire stays: its "ACK" is awaited.
        const auto from = m_messages.begin() + (m_headSent ? 1 : 0);
        m_messages.erase(std::remove_if(from, m_messages.end(),
                                        [&message](const NetMessage &queued) { return queued.list == message.list; }),
                         m_messages.end());
    }
    m_messages.append(message);
}

void NetSendQueue::prepend(const QVector<NetMessage> &messages)
{
    if (messages.isEmpty())
        return;
    // A head already sent moves behind the newcomers, so its wait ends and it is sent afresh when
    // its turn comes.
    m_messages = messages + m_messages;
    forgetHead();
}

QString NetSendQueue::transmitHead()
{
    const QString &head = m_messages.first().text;
    if (!m_headSent) {
        m_headSent = true;
        QString type, section, id;
        QJsonArray data;
        // The text carries one frame mark at each end, which is cut off before parsing. If parsing
        // fails, m_pendingId stays empty and acknowledge matches no ID.
        if (Utils::parseJsonData(head.mid(1, head.size() - 2), type, section, id, data))
            m_pendingId = id;
    }
    return head;
}

bool NetSendQueue::acknowledge(const QString &id)
{
    if (m_messages.isEmpty() || m_pendingId.isEmpty() || id != m_pendingId)
        return false;
    m_messages.removeFirst();
    forgetHead();
    return true;
}

void NetSendQueue::dropLists(const QSet<QString> &lists)
{
    const auto dropped = [&lists](const NetMessage &queued) {
        return !queued.list.isEmpty() && lists.contains(queued.list);
    };
    // Must come before the erase, after which first() would be a different message.
    if (!m_messages.isEmpty() && dropped(m_messages.first()))
        forgetHead();
    m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(), dropped), m_messages.end());
}

QVector<NetMessage> NetSendQueue::takeAll()
{
    forgetHead();
    QVector<NetMessage> messages;
    messages.swap(m_messages);
    return messages;
}

void NetSendQueue::forgetHead()
{
    m_headSent = false;
    m_pendingId.clear();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
