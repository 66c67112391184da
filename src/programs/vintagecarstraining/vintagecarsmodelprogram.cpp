// What the models ask of the vintage cars training.

#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class VintageCarsModelProgram : public ModelProgram
{
public:
    bool measuresSectorSpeeds() const override { return true; }
};

const VintageCarsModelProgram vintageCarsModelAnswers;
const ModelProgram *const vintageCarsModelInstalled =
    ModelProgram::install(RunningRace::VINTAGE_CARS_TRAINING, &vintageCarsModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
