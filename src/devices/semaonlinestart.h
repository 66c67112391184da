#pragma once
// A PC-online race in its start mode: there the start light judges and
// generates starts as it does for a single start.

#include "race/runningrace.h"
#include "race/timingprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

inline bool isOnlineStartMode(const RunningRace &race, const ProgramHold &program)
{
    constexpr int ONLINE_START_MODE = 3;
    return race.programType() == RunningRace::PC_ONLINE && program
           && program->onlineConfiguration() == boost::optional<int>(ONLINE_START_MODE);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
