#pragma once
// Stand-in until the parallel-slalom worker lands: the states of its two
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
