#pragma once
// The messages of the PC-to-PC link waiting to leave, stop-and-wait: the head
// is on the wire, repeated, until the "ACK" of its ID. A message may carry a
// list whole (its list names it, e.g. "Events"); a newer copy of that list
// makes the older ones needless, so it takes their place at the end of the
// queue. Any other message stays until its "ACK".
//
// Thread rules: none of its own; the worker guards it with its queue lock.

#include <QSet>
#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct NetMessage
{
    QString text;
    // The list the message carries whole; empty for any other message.
    QString list;
};

class NetSendQueue
{
public:
    bool isEmpty() const { return m_messages.isEmpty(); }
    int size() const { return m_messages.size(); }

    // Queues message at the end; a whole list drops the older copies of its
    // list, but not a head on the wire.
    void append(const NetMessage &message);
    // Puts messages ahead of the queued ones (an earlier worker's).
    void prepend(const QVector<NetMessage> &messages);
    // The head's text, to put on the wire: from now on its "ACK" is awaited.
    // The queue must not be empty.
    QString transmitHead();
    bool isHeadSent() const { return m_headSent; }
    // True when id acknowledges the head, which leaves the queue.
    bool acknowledge(const QString &id);
    // Drops the copies of lists, the head too: a new peer never saw it and
    // gets newer copies.
    void dropLists(const QSet<QString> &lists);
    QVector<NetMessage> takeAll();

private:
    void forgetHead();

    QVector<NetMessage> m_messages;
    bool m_headSent = false;
    // The head's ID once it went on the wire.
    QString m_pendingId;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
