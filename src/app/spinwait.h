#pragma once
// A short poll before a thread parks. Waking a parked thread costs the waker
// a system call and an interrupt to the sleeping core, and the woken thread
// runs tens to hundreds of microseconds later; a thread whose next request
// usually comes within a millisecond or two keeps its core for that long
// instead, and the request costs its sender one store.
//
// Thread rules: until runs on the waiting thread; ready is called there and
// must only read what other threads publish atomically.

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SpinWait {

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls ready until it holds or spin has passed; whether it holds.
template <class Ready>
bool until(Ready &&ready, std::chrono::microseconds spin)
{
    if (ready())
        return true;
    if (spin.count() <= 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + spin;
    for (;;) {
        // Pauses between polls leave the sibling hyperthread and the cache
        // line to the threads that work.
        for (int i = 0; i < 16; ++i)
            relax();
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
    }
}

// At a mass finish the next finisher's request follows within a millisecond
// or so: the window, and the poll, of the workers that serve every finish.
constexpr std::chrono::microseconds BURST_WINDOW(2000);

// Whether a thread's requests come in a burst: the last two came within the
// window of each other. Only then is a poll worth its core; the first
// request of a burst and every request of a quiet race still park.
// Thread rules: one waiting thread.
class Pace
{
public:
    explicit Pace(std::chrono::microseconds window)
        : m_window(window)
    {
    }
    // How long to poll before the next park.
    std::chrono::microseconds spin() const
    {
        return m_lastGap < m_window ? m_window : std::chrono::microseconds(0);
    }
    // A request was taken now.
    void taken()
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_anyTaken)
            m_lastGap = std::chrono::duration_cast<std::chrono::microseconds>(now - m_lastTaken);
        m_anyTaken = true;
        m_lastTaken = now;
    }

private:
    std::chrono::microseconds m_window;
    bool m_anyTaken = false;
    std::chrono::steady_clock::time_point m_lastTaken;
    std::chrono::microseconds m_lastGap = std::chrono::microseconds::max();
};

} // namespace SpinWait
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
