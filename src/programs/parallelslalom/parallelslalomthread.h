#pragma once
// The parallel-slalom worker in least form: the states of its two
// lanes, as the intake reads them.
//
// Thread rules: every member may be read and set from any thread.

#include <array>
#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ParallelSlalomThread
{
public:
    std::array<std::atomic<int>, 2> laneStates{};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
