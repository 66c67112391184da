#include "devices/tonegenerator.h"

#include <QThread>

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
    QThread::msleep(durationMs);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
