/*
 * Keeps the rotation's position under one mutex. Draws advance next or set endReached, and a later
 * scroll step turns that into the new start. Start 0 means stopped, and only registerLayout or set
 * leaves that state.
 */
#include "boards/rollingrankstate.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The rotation never scrolls past these ranks.
constexpr int LAST_SCROLL_START = 98;
constexpr int LAST_PAGE_START = 96;

} // namespace

RollingRankState::Values RollingRankState::values() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
}

void RollingRankState::set(int start, int next, bool endReached)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.start = start;
    m_values.next = next;
    m_values.endReached = endReached;
}

void RollingRankState::registerLayout()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.start = 1;
    m_values.next = 1;
}

void RollingRankState::restart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing a board must not start a rotation that no layout registered.
    if (m_values.start == 0)
        return;
    m_values.start = 1;
    m_values.next = 1;
}

void RollingRankState::countEntry(bool drawn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (drawn)
        ++m_values.next;
    else
        m_values.endReached = true;
}

void RollingRankState::endPass()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.endReached = true;
}

bool RollingRankState::scroll(int rows, int maxScroll, bool byPage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Values &v = m_values;
    if (v.start == 0)
        return false;
    bool restart = false;
    // The end flag is used up by one step, which returns to rank 1 in either mode.
    if (v.endReached) {
        v.endReached = false;
        restart = true;
    } else if (v.start >= rows || (maxScroll != 0 && v.start >= maxScroll) || v.start > LAST_SCROLL_START) {
        restart = true;
    } else if (byPage) {
        // With 10 rows and no maximum, next 5 becomes the start, while next 11 lies past the
        // ranking and restarts at 1.
        if (rows < v.next || (maxScroll != 0 && v.next >= maxScroll) || v.next >= LAST_PAGE_START)
            restart = true;
        else
            v.start = v.next;
    } else {
        ++v.start;
    }
    if (restart) {
        v.start = 1;
        v.next = 1;
    }
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
