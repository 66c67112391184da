// What the boards ask of the dual timer.

#include "programs/dualtimer/twotrackboardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The pair may swap tracks on every other lap.
class DualTimerBoardProgram : public TwoTrackBoardProgram
{
public:
    bool decidesTrackByLaps() const override { return true; }
};

const DualTimerBoardProgram dualTimerBoardAnswers;
const BoardProgram *const dualTimerBoardInstalled =
    BoardProgram::install(RunningRace::DUAL_TIMER, &dualTimerBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
