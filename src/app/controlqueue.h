#pragma once
// A queue of empty wake-up tokens between threads (thread stops, ranking
// requests, serial output). The Application holds 26 for its whole life,
// numbered by SignalSema. A token posted while nobody waits stays, so no
// wake-up is lost.
//
// Thread rules: every member may be called from any thread; only take blocks
// (up to its time-out; ULONG_MAX waits without limit).

#include <QMutex>
#include <QWaitCondition>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ControlQueue
{
public:
    ControlQueue() = default;
    ControlQueue(const ControlQueue &) = delete;
    ControlQueue &operator=(const ControlQueue &) = delete;

    // Appends one token and wakes every waiter.
    void wake();
    // Takes one token, waiting for it up to timeoutMs; false when none came.
    bool take(unsigned long timeoutMs);
    // Whether a token waits; nothing is taken.
    bool find() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    // Tokens carry nothing, so the queue is their number.
    int m_tokens = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
