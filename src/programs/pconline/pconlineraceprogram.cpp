// What the race layer asks of the PC-online program.

#include "race/raceprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class PcOnlineRaceProgram : public RaceProgram
{
public:
    bool showsEveryDecimal() const override { return true; }
};

const PcOnlineRaceProgram pcOnlineRaceAnswers;
const RaceProgram *const pcOnlineRaceInstalled = RaceProgram::install(RunningRace::PC_ONLINE, &pcOnlineRaceAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
