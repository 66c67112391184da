#pragma once
// The quit and pause state of a worker loop, with a wait that ends as soon as
// either changes: so a loop parked in a wait never outlives its quit.
//
// Thread rules: every member may be called from any thread. wait blocks its
// caller (the worker's thread) while suspended, then up to the time given.

#include <QMutex>
#include <QWaitCondition>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class WorkerGate
{
public:
    static constexpr unsigned long WAIT_FOREVER = static_cast<unsigned long>(-1);

    WorkerGate() = default;
    WorkerGate(const WorkerGate &) = delete;
    WorkerGate &operator=(const WorkerGate &) = delete;

    // Sets the quit flag, lifts a pause and wakes the waiter.
    void requestQuit();
    bool isQuitRequested() const;
    void suspend();
    // Lifts the pause and wakes the waiter.
    void resume();
    bool isSuspended() const;

    // Waits while suspended, then up to timeoutMs for a resume or the quit.
    // False once quit was requested: the loop should end.
    bool wait(unsigned long timeoutMs);
    // While suspended, waits up to sliceMs for a resume or the quit: false
    // when the slice ran out still suspended, so the caller can do its work
    // between slices.
    bool waitSlice(unsigned long sliceMs);

private:
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_quit = false;
    bool m_paused = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
