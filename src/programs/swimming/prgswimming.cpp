#include "programs/swimming/prgswimming.h"

#include "printouts/printer.h"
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

void PrgSwimming::printRaceHeader(bool withTitle)
{
    if (printProgramHeader(m_race, withTitle, ProgramSection::None) && isUsingSpecialLength && isOnlyManual())
        m_race->printer->printSwimmingLengths();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
