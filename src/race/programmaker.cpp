#include "race/programmaker.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ProgramMaker {

namespace {
// Constant-initialised, so a maker installed by another file's static
// initialiser is never overwritten by this one's.
std::atomic<Make> installed{nullptr};
} // namespace

Make install(Make make)
{
    return installed.exchange(make);
}

TimingProgram *make(RunningRace &race, int programType)
{
    const Make maker = installed.load();
    return maker ? maker(race, programType) : nullptr;
}

} // namespace ProgramMaker
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
