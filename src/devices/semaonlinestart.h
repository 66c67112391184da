#pragma once
// A program in its online start mode (PC online's): there the start light
// judges and generates starts as it does for a single start.

#include "race/timingprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

inline bool isOnlineStartMode(const ProgramHold &program)
{
    constexpr int ONLINE_START_MODE = 3;
    return program && program->onlineConfiguration() == boost::optional<int>(ONLINE_START_MODE);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
