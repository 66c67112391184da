// What the models ask of parallel slalom.

#include "programs/dualtimer/twotrackmodelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const TwoTrackModelProgram parallelSlalomModelAnswers;
const ModelProgram *const parallelSlalomModelInstalled =
    ModelProgram::install(RunningRace::PARALLEL_SLALOM, &parallelSlalomModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
