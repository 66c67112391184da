// What the serial links ask the show-jumping program: a run's settings and
// the bib a handheld names.

#include "programs/showjumping/prgshowjumping.h"

#include "app/utils.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void PrgShowJumping::takeHandheldBib(uint bib)
{
    const int phase = workerPhase;
    if (phase == 0 || phase == 2 || phase == 3) {
        workerBib = bib;
        Utils::postMessage(3, 13, QVariant(), QVariant());
    }
}

boost::optional<ShowJumpingRun> PrgShowJumping::showJumpingRun(int run) const
{
    ShowJumpingRun settings;
    settings.concourseType = getConcourseTypeOfRun(run);
    settings.twoPhases = isTwoPhases(run);
    settings.mode = mode;
    settings.takePointForPhase2 = isTakePointForPhase2;
    settings.table = getTableFISEOfRun(run);
    settings.table2 = getTableFISE2OfRun(run);
    settings.maxTime = getMaxTimeOfRun(run);
    settings.timeLimit = getTimeLimitOfRun(run);
    settings.maxTime2 = getMaxTime2OfRun(run);
    settings.timeLimit2 = getTimeLimit2OfRun(run);
    settings.takeDisqualified = isTakeDisqualified;
    settings.equalPenaltyEqualRank = getIsEqualPenaltyEqualRankOfRun(run);
    settings.phaseRankType = getPhaseRankTypeOfRun(run);
    settings.addPreviousRuns = getAddPreviousRunsOfRun(run);
    settings.addTimeCorrectionAtEnd = getIsAddTimeCorrectionAtEndOfRun(run);
    return settings;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
