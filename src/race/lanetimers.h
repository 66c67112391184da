#pragma once
// The Application's software timers that hold what a head-to-head lane
// shows (a lap, a gap) for a while, lanes 0 to 3 (tracks 1 to 4). The intake
// restarts them on a lane's input; the dual timer's running-time pass reads
// and resets them.
//
// Thread rules: any thread; the timers guard themselves.

#include "app/application.h"
#include "app/timersoftware.h"

#include <array>
#include <cstddef>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace LaneTimers {

constexpr int LANES = 4;
// Not in track order: the second track of a couple has the lower number.
constexpr std::array<int, LANES> TIMER_INDEXES{{11, 10, 13, 12}};

// The hold timer of lane 0 to 3; null for any other lane.
inline TimerSoftware *of(Application &application, int lane)
{
    return lane >= 0 && lane < LANES ? &application.softwareTimer(TIMER_INDEXES[std::size_t(lane)]) : nullptr;
}

} // namespace LaneTimers

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
