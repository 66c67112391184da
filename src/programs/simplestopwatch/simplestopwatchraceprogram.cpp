// What the race layer asks of the simple stopwatch.

#include "race/raceprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class SimpleStopwatchRaceProgram : public RaceProgram
{
public:
    bool runsStopwatch() const override { return true; }
};

const SimpleStopwatchRaceProgram simpleStopwatchRaceAnswers;
const RaceProgram *const simpleStopwatchRaceInstalled = RaceProgram::install(RunningRace::SIMPLE_STOPWATCH, &simpleStopwatchRaceAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
