/*
 * Static initialisation installs one constant TrainingBoardProgram as the answers for
 * RunningRace::TRAINING_LIGHT, so no other code has to call this.
 */
#include "programs/traininglight/trainingboardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const TrainingBoardProgram trainingLightBoardAnswers;
const BoardProgram *const trainingLightBoardInstalled =
    BoardProgram::install(RunningRace::TRAINING_LIGHT, &trainingLightBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
