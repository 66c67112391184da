// What the models ask of swimming.

#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Gives the models fixed answers about swimming and registers them under RunningRace::SWIMMING
// during static initialisation, so no call from elsewhere in the program is needed.
class SwimmingModelProgram : public ModelProgram
{
public:
    bool countsOutOfRacePassages() const override { return true; }
    bool racesHeats() const override { return true; }
    bool ordersItsOwnRuns() const override { return true; }
    qint64 quietFlags() const override { return EventBits::SWIMMING_MANUAL_FLAG; }
};

// Stays above the installer: statics in one file are initialised in order, and the installer hands
// out this object's address.
const SwimmingModelProgram swimmingModelAnswers;
const ModelProgram *const swimmingModelInstalled =
    ModelProgram::install(RunningRace::SWIMMING, &swimmingModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
