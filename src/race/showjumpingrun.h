#pragma once
// What the shared layers read of a show-jumping race: the settings of a run,
// copied out of the program in one call, and the phase timer. The
// show-jumping program answers through TimingProgram. Times in seconds;
// 0: none.

#include <QString>
#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The settings of one run.
struct ShowJumpingRun
{
    // 1 to 3: the run has two phases (the second stored as heat run + 99).
    int concourseType = 0;
    bool twoPhases = false;
    // The program's run mode.
    int mode = 0;
    // 1: the first phase's result is the base; 2: the phases rank apart;
    // 4 and 5: ranked by the (absolute) distance to the optimal time.
    int phaseRankType = 0;
    int addPenaltyTableC = 0;
    // 4 when the run's scoring table is "C", else 2.
    int tableFlags = 2;
    // The scoring tables of the two phases ("A", "C", ...).
    QString tableFISE;
    QString tableFISE2;
    qint64 maxTime = 0;
    qint64 maxTime2 = 0;
    qint64 timeLimit = 0;
    qint64 timeLimit2 = 0;
    qint64 optimalTime = 0;
    // Seconds a start with the duration flag is moved back.
    qint64 startDuration = 0;
    // Points are carried into a second phase.
    bool takePointForPhase2 = false;
    bool takeDisqualified = false;
    // Equal penalties rank equal (by arrival): the run's own setting, and
    // the program's in every heat or in the first phase's heats only.
    bool equalPenaltyEqualRankOfRun = false;
    bool equalPenaltyEqualRank = false;
    bool equalPenaltyEqualRankFirstPhase = false;
    // Only a run of concourse type 0 adds its previous runs.
    int addPreviousRuns = 0;
    bool addTimeCorrectionAtEnd = false;
};

// The phase timer as the boards read it (state 7 stopped; 8 and 9 hold a
// time of 0).
struct ShowJumpingPhaseTimer
{
    int state = 0;
    boost::optional<qint64> stoppedTime;
    qint64 currentTime = 0;
    double penalty = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
