#include "app/pinattempts.h"

#include <QElapsedTimer>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

qint64 monotonicMilliseconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

PinAttempts::PinAttempts(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(&monotonicMilliseconds))
{
}

bool PinAttempts::mayCheck() const
{
    return remainingDelay() == 0;
}

void PinAttempts::record(bool matched)
{
    if (matched) {
        m_failures = 0;
        return;
    }
    ++m_failures;
    m_lastFailure = m_clock();
}

qint64 PinAttempts::remainingDelay() const
{
    if (m_failures < FREE_FAILURES)
        return 0;
    // 1 s after the third wrong PIN, doubling; the shift stops well before
    // the cap could overflow.
    const int doublings = std::min(m_failures - FREE_FAILURES, 16);
    const qint64 delay = std::min(FIRST_DELAY_MS << doublings, MAX_DELAY_MS);
    return std::max<qint64>(0, m_lastFailure + delay - m_clock());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
