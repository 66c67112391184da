/*
 * Installs a plain TrainingBoardProgram for vintage-cars training during static initialisation;
 * the answers object is defined first, so it exists before its address is passed on.
 */
#include "programs/traininglight/trainingboardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const TrainingBoardProgram vintageCarsBoardAnswers;
const BoardProgram *const vintageCarsBoardInstalled =
    BoardProgram::install(RunningRace::VINTAGE_CARS_TRAINING, &vintageCarsBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
