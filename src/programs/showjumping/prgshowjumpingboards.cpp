// What the boards read of the show jumping.

#include "programs/showjumping/prgshowjumping.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<ShowJumpingRun> PrgShowJumping::showJumpingRun(int run) const
{
    ShowJumpingRun settings;
    settings.tableFlags = getTableFlagsOfRun(run);
    settings.startDuration = startDurationOfRun(run);
    settings.addsTimeCorrectionAtEnd = getIsAddTimeCorrectionAtEndOfRun(run);
    settings.addPreviousRuns = getAddPreviousRunsOfRun(run);
    settings.concourseType = getConcourseTypeOfRun(run);
    settings.phaseRankType = getPhaseRankTypeOfRun(run);
    settings.addPenaltyTableC = getAddPenaltyTableCOfRun(run);
    settings.tableFISE = getTableFISEOfRun(run);
    settings.tableFISE2 = getTableFISE2OfRun(run);
    return settings;
}

boost::optional<ShowJumpingPhaseTimer> PrgShowJumping::jumpingPhaseTimer() const
{
    return phaseTimer.get();
}

boost::optional<qint64> PrgShowJumping::jumpingRunTime() const
{
    if (!isTiming)
        return boost::none;
    return qint64(currentRunTime);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
