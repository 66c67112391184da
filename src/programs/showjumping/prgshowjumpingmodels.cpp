// The show-jumping program's answers to the models.

#include "programs/showjumping/prgshowjumping.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<PhaseRunRules> PrgShowJumping::phaseRunRules(int run) const
{
    PhaseRunRules rules;
    rules.concourseType = getConcourseTypeOfRun(run);
    rules.phaseRankType = getPhaseRankTypeOfRun(run);
    rules.addPenaltyTableC = getAddPenaltyTableCOfRun(run);
    rules.maxTime = getMaxTimeOfRun(run);
    rules.maxTime2 = getMaxTime2OfRun(run);
    rules.timeLimit = getTimeLimitOfRun(run);
    rules.timeLimit2 = getTimeLimit2OfRun(run);
    rules.optimalTime = optimalTime;
    rules.tableFISE = getTableFISEOfRun(run);
    rules.tableFISE2 = getTableFISE2OfRun(run);
    rules.isTakePointForPhase2 = isTakePointForPhase2;
    rules.isEqualPenaltyEqualRank = isEqualPenaltyEqualRank;
    rules.isEqualPenaltyEqualRankFirstPhase = isEqualPenaltyEqualRankFirstPhase;
    return rules;
}

bool PrgShowJumping::isOnCourse(qint64 bib) const
{
    return onCourse && onCourse->startEvent && onCourse->startEvent->getBibNumber() == bib;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
