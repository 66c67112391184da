#pragma once
// The values of one run of a program that times runs in two phases, the
// second stored as heat run + 99 (show jumping). Times in seconds; 0: none.

#include <QString>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct PhaseRunRules
{
    // 1 to 3: the run has two phases.
    int concourseType = 0;
    // 1: the first phase's result is the base; 2: the phases rank apart;
    // 4 and 5: ranked by the (absolute) distance to the optimal time.
    int phaseRankType = 0;
    int addPenaltyTableC = 0;
    qint64 maxTime = 0;
    qint64 maxTime2 = 0;
    qint64 timeLimit = 0;
    qint64 timeLimit2 = 0;
    qint64 optimalTime = 0;
    // The scoring tables of the two phases ("A", "C", ...).
    QString tableFISE;
    QString tableFISE2;
    bool isTakePointForPhase2 = false;
    // Equal penalties rank equal (by arrival), in every heat or in the first
    // phase's heats only.
    bool isEqualPenaltyEqualRank = false;
    bool isEqualPenaltyEqualRankFirstPhase = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
