// What the models ask of the simple stopwatch.

#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class SimpleStopwatchModelProgram : public ModelProgram
{
public:
    bool runsStopwatch() const override { return true; }
    bool subtractsAuxTimes() const override { return true; }
};

const SimpleStopwatchModelProgram simpleStopwatchModelAnswers;
const ModelProgram *const simpleStopwatchModelInstalled =
    ModelProgram::install(RunningRace::SIMPLE_STOPWATCH, &simpleStopwatchModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
