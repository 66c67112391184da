/*
 * Counts the tasks inside under one mutex, which also guards the closed flag.
 */
#include "app/taskgate.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TaskGate::Pass::Pass(Pass &&other) noexcept
    : m_gate(other.m_gate)
{
    // The moved-from pass gives up its entry, so one enter is matched by one leave.
    other.m_gate = nullptr;
}

TaskGate::Pass::~Pass()
{
    if (m_gate)
        m_gate->leave();
}

TaskGate::Pass TaskGate::enter()
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    if (m_closed)
        return Pass(nullptr);
    ++m_inside;
    return Pass(this);
}

void TaskGate::leave()
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    // Notifies with the mutex held, so close cannot return before notify_all has finished.
    if (--m_inside == 0)
        m_empty.notify_all();
}

void TaskGate::close()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_closed = true;
    m_empty.wait(locker, [this] { return m_inside == 0; });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
