#pragma once
// The notices of input waiting in the serial ports' receive buffers: the hub
// posts one when bytes reach a port, the receive worker takes them. One lock
// guards the list, and its wait condition announces a new notice.
//
// A port has at most one notice pending: the worker drains the whole buffer
// of the port it was told of, so a second notice for bytes already waiting
// would only wake it for an empty buffer, and the list stays as short as the
// number of ports.
//
// Thread rules: every member may be called from any thread; take and
// hasNotice wait, at most the time given, and not at all once their stop
// holds: wakeWaiters ends a wait whose stop has come true meanwhile.

#include "links/serialport.h"

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialInputQueue
{
public:
    // Appends the notice unless one for its port is pending, and wakes every
    // waiter in either case.
    void post(const SerialInputNotice &notice);
    // The first notice, waiting up to waitMs while there is none. stop is
    // looked at under the lock, so a wakeWaiters after it came true is never
    // missed.
    boost::optional<SerialInputNotice> take(int waitMs, const std::function<bool()> &stop = {});
    // Whether a notice of port is pending, waiting up to waitMs while the
    // list is empty; nothing is removed.
    bool hasNotice(const SerialInputNotice &port, int waitMs, const std::function<bool()> &stop = {});
    // Wakes every waiter, notice or not: for a reader asked to stop.
    void wakeWaiters();
    // The pending notices in order.
    QList<SerialInputNotice> pending() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_noticePosted;
    // Guarded by m_mutex.
    QList<SerialInputNotice> m_notices;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
