// What the models ask of show jumping.

#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Rounds judged with penalties, in up to two phases; a rider's marks
// belong to the round.
class ShowJumpingModelProgram : public ModelProgram
{
public:
    bool keepsMarkedEvents() const override { return true; }
    bool runsInPhases() const override { return true; }
    bool judgesPenalties() const override { return true; }
    bool ordersItsOwnRuns() const override { return true; }
    bool subtractsAuxTimes() const override { return true; }
    bool announcesAuxEvents() const override { return true; }
    qint64 quietFlags() const override { return EventBits::AUX_BIT_FLAG; }
};

const ShowJumpingModelProgram showJumpingModelAnswers;
const ModelProgram *const showJumpingModelInstalled =
    ModelProgram::install(RunningRace::SHOW_JUMPING, &showJumpingModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
