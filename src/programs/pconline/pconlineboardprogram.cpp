// What the boards ask of the PC-online program.

#include "boards/boardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class PcOnlineBoardProgram : public BoardProgram
{
public:
    bool takesPartnerTimes() const override { return true; }
};

const PcOnlineBoardProgram pcOnlineBoardAnswers;
const BoardProgram *const pcOnlineBoardInstalled = BoardProgram::install(RunningRace::PC_ONLINE, &pcOnlineBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
