#pragma once
// A queue of QueueMessages from any thread to the one worker that takes from
// it. The Application owns six for its whole life; Utils::postMessage and the
// take operations address them by number.
//
// Invariants: messages leave in posting order; a post wakes every waiter at
// once; a take never waits more than once. Once closed (at shutdown) the queue
// holds nothing, drops every post and answers every take at once with nothing,
// so a late worker can neither write into freed memory nor hang.
//
// Thread rules: every member may be called from any thread. post and find
// never block beyond the queue's lock; take blocks up to its time-out;
// takeProcessingEvents blocks until woken and pumps the caller's events
// (without the lock) in between, so its caller must hold no lock.

#include "app/queuemessage.h"

#include <QMutex>
#include <QWaitCondition>

#include <boost/optional.hpp>

#include <deque>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class MessageQueue
{
public:
    // A time of ULONG_MAX ((unsigned long)-1) waits without limit.
    static constexpr unsigned long WAIT_FOREVER = static_cast<unsigned long>(-1);

    MessageQueue() = default;
    MessageQueue(const MessageQueue &) = delete;
    MessageQueue &operator=(const MessageQueue &) = delete;

    void post(int code, const QVariant &value1 = QVariant(), const QVariant &value2 = QVariant());
    // Waits once, up to timeoutMs, when the queue is empty; empty on time-out
    // or when woken without a message.
    boost::optional<QueueMessage> take(unsigned long timeoutMs);
    // Waits in slices of sliceMs, pumping the caller's events between them,
    // until a message is there or a post wakes it; no overall limit.
    boost::optional<QueueMessage> takeProcessingEvents(unsigned long sliceMs);
    // Code -1: whether any message waits. Otherwise the oldest message with
    // that code whose values equal the valid ones given (an invalid value
    // matches anything); its values are copied out and, with remove, it leaves
    // the queue.
    bool find(int code, QVariant &value1, QVariant &value2, bool remove);
    int count() const;
    // Ends a take that waits, without a message: it answers empty as on its
    // time-out (a test has a polling worker look again at once).
    void wake();

    // Drops every pending message; the queue stays open.
    void clear();
    // Drops every pending message and refuses everything from now on.
    void close();
    bool isClosed() const;

private:
    boost::optional<QueueMessage> takeFirst();

    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    std::deque<QueueMessage> m_messages;
    bool m_closed = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
