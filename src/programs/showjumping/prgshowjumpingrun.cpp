// A show-jumping run's settings as the shared layers read them, copied out in
// one call.

#include "programs/showjumping/prgshowjumping.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<ShowJumpingRun> PrgShowJumping::showJumpingRun(int run) const
{
    ShowJumpingRun settings;
    settings.concourseType = getConcourseTypeOfRun(run);
    settings.twoPhases = isTwoPhases(run);
    settings.mode = mode;
    settings.phaseRankType = getPhaseRankTypeOfRun(run);
    settings.addPenaltyTableC = getAddPenaltyTableCOfRun(run);
    settings.tableFlags = getTableFlagsOfRun(run);
    settings.tableFISE = getTableFISEOfRun(run);
    settings.tableFISE2 = getTableFISE2OfRun(run);
    settings.maxTime = getMaxTimeOfRun(run);
    settings.maxTime2 = getMaxTime2OfRun(run);
    settings.timeLimit = getTimeLimitOfRun(run);
    settings.timeLimit2 = getTimeLimit2OfRun(run);
    settings.optimalTime = optimalTime;
    settings.startDuration = startDurationOfRun(run);
    settings.takePointForPhase2 = isTakePointForPhase2;
    settings.takeDisqualified = isTakeDisqualified;
    settings.equalPenaltyEqualRankOfRun = getIsEqualPenaltyEqualRankOfRun(run);
    settings.equalPenaltyEqualRank = isEqualPenaltyEqualRank;
    settings.equalPenaltyEqualRankFirstPhase = isEqualPenaltyEqualRankFirstPhase;
    settings.addPreviousRuns = getAddPreviousRunsOfRun(run);
    settings.addTimeCorrectionAtEnd = getIsAddTimeCorrectionAtEndOfRun(run);
    return settings;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
