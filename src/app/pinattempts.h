#pragma once
// Counts the wrong PINs entered in a row and slows repeated guessing down:
// the first FREE_FAILURES wrong PINs are answered at once; after that each
// check must wait until a delay has passed since the last wrong PIN (1 s,
// doubling with every further wrong PIN, at most MAX_DELAY_MS). A check made
// during the wait is refused without comparing the PIN and does not count. A
// right PIN clears the count.
//
// The delay runs on a monotonic clock (milliseconds), which tests replace, so
// changing the system time neither lifts nor lengthens it.
//
// Thread rules: GUI thread only.

#include <QtGlobal>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PinAttempts
{
public:
    static constexpr int FREE_FAILURES = 3;
    static constexpr qint64 FIRST_DELAY_MS = 1000;
    static constexpr qint64 MAX_DELAY_MS = 60000;

    using Clock = std::function<qint64()>;

    // An empty clock is the process's monotonic clock.
    explicit PinAttempts(Clock clock = Clock());

    // Whether a PIN may be compared now; false while a delay runs.
    bool mayCheck() const;
    // Notes the result of a comparison.
    void record(bool matched);

    int failuresInARow() const { return m_failures; }
    // What is left of the delay, 0 when a check may be made.
    qint64 remainingDelay() const;

private:
    Clock m_clock;
    int m_failures = 0;
    qint64 m_lastFailure = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
