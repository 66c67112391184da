// What the models ask of the training light.

#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class TrainingLightModelProgram : public ModelProgram
{
public:
    bool trainsWithJudge() const override { return true; }
};

const TrainingLightModelProgram trainingLightModelAnswers;
const ModelProgram *const trainingLightModelInstalled =
    ModelProgram::install(RunningRace::TRAINING_LIGHT, &trainingLightModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
