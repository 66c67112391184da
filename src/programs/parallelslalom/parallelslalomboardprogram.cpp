// What the boards ask of parallel slalom.

#include "programs/dualtimer/twotrackboardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class ParallelSlalomBoardProgram : public TwoTrackBoardProgram
{
public:
    bool carriesTimesWithoutStart() const override { return true; }
};

const ParallelSlalomBoardProgram parallelSlalomBoardAnswers;
const BoardProgram *const parallelSlalomBoardInstalled =
    BoardProgram::install(RunningRace::PARALLEL_SLALOM, &parallelSlalomBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
