#include "programs/swimming/prgswimming.h"

#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

SwimmingTrial PrgSwimming::currentTrial() const
{
    if (!worker || !m_race)
        return SwimmingTrial();
    return worker->trial(int(m_race->currentRun()));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
