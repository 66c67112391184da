// What the boards ask of swimming.

#include "boards/boardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class SwimmingBoardProgram : public BoardProgram
{
public:
    bool showsLanes() const override { return true; }
};

const SwimmingBoardProgram swimmingBoardAnswers;
const BoardProgram *const swimmingBoardInstalled = BoardProgram::install(RunningRace::SWIMMING, &swimmingBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
