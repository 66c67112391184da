#pragma once
// Lets tasks on other threads use an object only while it lives. A task
// enters before it touches the object and leaves when its pass goes; the
// object's destructor closes the gate, which turns away every later task and
// waits for the ones inside. Tasks hold the gate by a shared pointer, so a
// task that starts after the object is gone still finds the gate closed.
//
// Thread rules: every member may be called from any thread. close blocks
// until the tasks inside have left; a task must not wait for close's caller.

#include <condition_variable>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TaskGate
{
public:
    // Inside the gate while it lives and true; false (and not inside) when
    // the gate had closed.
    class Pass
    {
    public:
        Pass(Pass &&other) noexcept;
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        Pass &operator=(Pass &&) = delete;

        explicit operator bool() const { return m_gate != nullptr; }

    private:
        friend class TaskGate;
        explicit Pass(TaskGate *gate) : m_gate(gate) {}
        TaskGate *m_gate;
    };

    TaskGate() = default;
    TaskGate(const TaskGate &) = delete;
    TaskGate &operator=(const TaskGate &) = delete;

    Pass enter();
    // Turns away later tasks and waits until none is inside.
    void close();

private:
    void leave();

    std::mutex m_mutex;
    std::condition_variable m_empty;
    int m_inside = 0;
    bool m_closed = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
