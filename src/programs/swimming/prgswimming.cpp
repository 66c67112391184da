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
    printConfigurationName(m_race, withTitle);
    Printer *printer = m_race ? m_race->printer : nullptr;
    if (!printer || !printer->isPrintConfiguration)
        return;
    printer->printNetTimesAccuracy(*m_race);
    printer->printRoundingDigit(*m_race);
    printer->printMainLines();
    if (isUsingSpecialLength && isOnlyManual())
        printer->printSwimmingLengths();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
