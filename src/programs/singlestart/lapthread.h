#pragma once
// The single-start workers in least form: the lap worker as the intake
// reads it: the number the operator typed in its edit field (0: none) and
// whether that number has been used.
//
// Thread rules: every member may be read and set from any thread.

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LapThread
{
public:
    std::atomic<int> typedNumber{0};
    std::atomic<bool> isTypedNumberUsed{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
