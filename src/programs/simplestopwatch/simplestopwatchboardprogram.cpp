// What the boards ask of the simple stopwatch.

#include "boards/boardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class StopwatchBoardProgram : public BoardProgram
{
public:
    bool runsStopwatch() const override { return true; }
    bool keepsTimeAfterFinish() const override { return true; }
};

const StopwatchBoardProgram stopwatchBoardAnswers;
const BoardProgram *const stopwatchBoardInstalled =
    BoardProgram::install(RunningRace::SIMPLE_STOPWATCH, &stopwatchBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
