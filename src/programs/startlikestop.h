#pragma once
// The worker states of the simple stopwatch and of a parallel-slalom lane in
// which the start line takes the stop (with the program's start-like-stop
// option on).

namespace Wenlo {
namespace Vek3 {
namespace UI {

inline bool isStartLikeStopState(int state)
{
    return state == 1 || state == 2;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
