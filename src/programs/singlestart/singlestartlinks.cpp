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
    return m_race && m_race->prgSingleStart == this && stopThread && stopThread->stopNumber == int(bib)
           && stopThread->stopRun == run;
}

void PrgSingleStart::takeHandheldBib(uint bib)
{
    if (!m_race || m_race->programType() != RunningRace::SINGLE_START)
        return;
    if (m_race->prgSingleStart == this && startThread)
        startThread->startNumber = int(bib);
    Utils::postMessage(0, 9, QVariant(), QVariant());
    // With nobody at the finish line, the next athlete becomes its own.
    if (m_race->prgSingleStart != this || !startThread || !stopThread || stopThread->stopNumber != 0)
        return;
    const int next = startThread->startNumber;
    if (next == 0)
        return;
    stopThread->stopNumber = next;
    if (RunningDisplayboard *board = m_race->displayboard.load()) {
        const int run = stopThread->stopRun;
        const int mode = int(m_race->displayMode());
        board->putCommand(0, StopLine::SELECT_COMMAND, next, run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
        board->putCommand(0, StopLine::WITHOUT_TIME_COMMAND, next, run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
    }
    Utils::postMessage(StopLine::STOP_QUEUE, StopLine::REFRESH);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
