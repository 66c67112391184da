// What the serial links ask the single-start program. Both answers are the
// race's single-start program of code 0 only (RunningRace::prgSingleStart).

#include "programs/singlestart/prgsinglestart.h"

#include "app/utils.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSingleStart::sendsReducedTime(int run) const
{
    return m_race && m_race->prgSingleStart == this && isRiduzorev() && isReferenceTimeRiduzorev && run != 1;
}

void PrgSingleStart::takeHandheldBib(uint bib)
{
    if (!m_race || m_race->programType() != RunningRace::SINGLE_START)
        return;
    if (m_race->prgSingleStart == this && startThread)
        startThread->startNumber = int(bib);
    Utils::postMessage(0, 9, QVariant(), QVariant());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
