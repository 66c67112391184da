#pragma once
// Tells the first failure of a burst from the ones after it, so that a burst
// is logged and shown to the operator once: a full disk refuses every write
// until it has room again. A burst runs from a failure to the next success.
//
// Thread rules: any thread; never blocks.

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class FailureBurst
{
public:
    // A failure: true when it begins a burst.
    bool failed() { return m_failures.fetch_add(1) == 0; }
    // A success: the number of failures of the burst it ends (0: none ran).
    int succeeded() { return m_failures.load(std::memory_order_relaxed) == 0 ? 0 : m_failures.exchange(0); }

private:
    std::atomic<int> m_failures{0};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
