// What the boards read of the show jumping.

#include "programs/showjumping/prgshowjumping.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<ShowJumpingPhaseTimer> PrgShowJumping::jumpingPhaseTimer() const
{
    return phaseTimer.get();
}

boost::optional<qint64> PrgShowJumping::jumpingRunTime() const
{
    if (!isTiming)
        return boost::none;
    return qint64(currentRunTime);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
