// What the boards read of the single start.

#include "programs/singlestart/prgsinglestart.h"

#include "boards/runningdisplayboard.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"

#include <QPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSingleStart::ranksLaps() const
{
    return isShowRankLap;
}

bool PrgSingleStart::takesLastLaps() const
{
    return getLastLapsMode() != Vek3Enum::NO_TAKE_LAPS;
}

void PrgSingleStart::showStopWorkerBibOnBoards()
{
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (!board)
        return;
    // The callback stays with the board and may be called after the program is destroyed; the
    // QPointer turns null then, where a captured this would dangle.
    const QPointer<PrgSingleStart> program = this;
    board->programStates.stopWorkerBib = [program]() -> boost::optional<RunningDisplayboard::StopWorkerBib> {
        const StopThread *stop = program ? program->getStopThread() : nullptr;
        // Loaded once, so the number tested is the number returned. No stop worker counts as 0,
        // and the cast to uint only sees positive values.
        const int bib = stop ? stop->stopNumber.load() : 0;
        if (bib <= 0)
            return boost::none;
        return RunningDisplayboard::StopWorkerBib{uint(bib), stop->stopRun.load()};
    };
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
