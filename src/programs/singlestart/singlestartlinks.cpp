// What the serial links ask the single-start program. Both answers are the
// race's single-start program of code 0 only (RunningRace::prgSingleStart).

#include "programs/singlestart/prgsinglestart.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stoplineconstants.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSingleStart::sendsReducedTime(int run) const
{
    return m_race && m_race->prgSingleStart == this && isRiduzorev() && isReferenceTimeRiduzorev && run != 1;
}

bool PrgSingleStart::isCurrentAthlete(uint bib, int run) const
{
    const StopThread *stop = workers().stop;
    return m_race && m_race->prgSingleStart == this && stop && stop->stopNumber == int(bib) && stop->stopRun == run;
}

void PrgSingleStart::takeHandheldBib(uint bib)
{
    if (!m_race || m_race->programType() != RunningRace::SINGLE_START)
        return;
    const Workers lines = workers();
    if (m_race->prgSingleStart == this && lines.start)
        lines.start->startNumber = int(bib);
    Utils::postMessage(0, 9, QVariant(), QVariant());
    // With nobody at the finish line, the next athlete becomes its own.
    if (m_race->prgSingleStart != this || !lines.start || !lines.stop || lines.stop->stopNumber != 0)
        return;
    const int next = lines.start->startNumber;
    if (next == 0)
        return;
    lines.stop->stopNumber = next;
    if (RunningDisplayboard *board = m_race->displayboard.load()) {
        const int run = lines.stop->stopRun;
        const int mode = int(m_race->displayMode());
        board->putCommand(0, StopLine::SELECT_COMMAND, next, run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
        board->putCommand(0, StopLine::WITHOUT_TIME_COMMAND, next, run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
    }
    Utils::postMessage(StopLine::STOP_QUEUE, StopLine::REFRESH);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
