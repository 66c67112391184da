// What the models ask of the PC-online program.

#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class PcOnlineModelProgram : public ModelProgram
{
public:
    bool takesPartnerTimes() const override { return true; }
    bool listsEveryRunsNotStarted() const override { return true; }
    bool keepsNextToList() const override { return true; }
};

const PcOnlineModelProgram pcOnlineModelAnswers;
const ModelProgram *const pcOnlineModelInstalled = ModelProgram::install(RunningRace::PC_ONLINE, &pcOnlineModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
