// What the boards ask of show jumping.

#include "boards/boardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class ShowJumpingBoardProgram : public BoardProgram
{
public:
    bool showsPenalties() const override { return true; }
    bool keepsTimeAfterFinish() const override { return true; }
};

const ShowJumpingBoardProgram showJumpingBoardAnswers;
const BoardProgram *const showJumpingBoardInstalled =
    BoardProgram::install(RunningRace::SHOW_JUMPING, &showJumpingBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
