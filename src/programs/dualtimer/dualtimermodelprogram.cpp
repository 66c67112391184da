// What the models ask of the dual timer.

#include "programs/dualtimer/twotrackmodelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class DualTimerModelProgram : public TwoTrackModelProgram
{
public:
    bool announcesAuxEvents() const override { return true; }
};

const DualTimerModelProgram dualTimerModelAnswers;
const ModelProgram *const dualTimerModelInstalled =
    ModelProgram::install(RunningRace::DUAL_TIMER, &dualTimerModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
