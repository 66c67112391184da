#pragma once
// A show-jumping run's settings as the serial partners and the printouts read
// them: plain values, copied out of the program in one call.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct ShowJumpingRun
{
    int concourseType = 0;
    bool twoPhases = false;
    // The program's run mode and whether points are carried into a second
    // phase.
    int mode = 0;
    bool takePointForPhase2 = false;
    QString table;
    QString table2;
    qint64 maxTime = 0;
    qint64 timeLimit = 0;
    qint64 maxTime2 = 0;
    qint64 timeLimit2 = 0;
    bool takeDisqualified = false;
    bool equalPenaltyEqualRank = false;
    int phaseRankType = 0;
    // How the run's result is figured.
    int addPreviousRuns = 0;
    bool addTimeCorrectionAtEnd = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
