#include "devices/tonegenerator.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void PlatformToneGenerator::play(uint frequencyHz, uint durationMs)
{
    Q_UNUSED(frequencyHz)
    // Never into a log file or a pipe a test reads.
    if (::isatty(STDERR_FILENO)) {
        static const char bell = '\a';
        const ssize_t written = ::write(STDERR_FILENO, &bell, 1);
        Q_UNUSED(written)
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stopChanged.wait_for(lock, std::chrono::milliseconds(durationMs), [this] { return m_stopped; });
}

void PlatformToneGenerator::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_stopChanged.notify_all();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
