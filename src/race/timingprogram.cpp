#include "race/timingprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TimingProgram::TimingProgram(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_race(race)
{
}

TimingProgram::~TimingProgram() = default;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
