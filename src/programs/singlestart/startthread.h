#pragma once
// Stand-in until the single-start workers land: the start worker as the
// intake reads it: the start number and run the operator typed in its edit
// field (0: none), whether that number has been used, and its mode.
//
// Thread rules: every member may be read and set from any thread.

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class StartThread
{
public:
    std::atomic<int> typedNumber{0};
    std::atomic<int> typedRun{0};
    std::atomic<bool> isTypedNumberUsed{false};
    std::atomic<int> mode{0};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
