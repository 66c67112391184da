#pragma once
// A countdown in 10 ms ticks that does not run by itself: the cyclic scheduler
// calls countDown once per tick. A user arms it by writing a tick count to
// counter(), then polls it or, with signalOnEnd set, waits for timerEnd.
//
// States by the remaining count: stopped (IDLE_VALUE), counting (1 to
// IDLE_VALUE - 1), expired (0; only without signalOnEnd, or when a user
// writes 0).
//
// Thread rules: every member may be called from any thread; each access to
// the count holds the timer's recursive mutex. timerEnd is emitted on the
// thread that runs countDown (the scheduler's), with that mutex held: a
// receiver connected directly must not wait for another thread that uses
// this timer. signalOnEnd is set once by its user before arming.

#include "app/propertywrapperbase.h"

#include <QObject>
#include <QRecursiveMutex>

#include <atomic>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TimerSoftware : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned IDLE_VALUE = 0xFFFFFFFFu;

    explicit TimerSoftware(QObject *parent = nullptr);
    ~TimerSoftware() override;

    // Reading gives the remaining ticks (IDLE_VALUE when stopped); writing
    // arms the timer (IDLE_VALUE stops it).
    PropertyWrapperBase<unsigned> &counter() { return *m_counter; }
    const PropertyWrapperBase<unsigned> &counter() const { return *m_counter; }

    // Stops the timer; it is never reloaded.
    void stop();
    // Counting or expired.
    bool isRunning() const;
    // Counting and not yet at 0.
    bool isCounting() const;
    // Stops an expired timer, in one step with the test so that a user
    // arming it meanwhile is not undone; true when it had expired.
    bool stopIfExpired();

    // One 10 ms tick of the countdown.
    void countDown();

    std::atomic<bool> signalOnEnd{false};

signals:
    void timerEnd();

private:
    const unsigned idleValue = IDLE_VALUE;
    unsigned remaining = IDLE_VALUE;
    mutable QRecursiveMutex mutex;
    std::unique_ptr<PropertyWrapperBase<unsigned>> m_counter;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
