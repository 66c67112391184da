// What the boards read of the single start.

#include "programs/singlestart/prgsinglestart.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSingleStart::ranksLaps() const
{
    return isShowRankLap;
}

bool PrgSingleStart::takesLastLaps() const
{
    return getLastLapsMode() != Vek3Enum::NO_TAKE_LAPS;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
