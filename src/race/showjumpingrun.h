#pragma once
// What the shared layers read of a show-jumping race: the settings of a run
// and the phase timer. The show-jumping program answers through
// TimingProgram.

#include <QString>
#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The settings of one run.
struct ShowJumpingRun
{
    // 4 when the run's scoring table is "C", else 2.
    int tableFlags = 2;
    // Seconds a start with the duration flag is moved back.
    qint64 startDuration = 0;
    bool addsTimeCorrectionAtEnd = false;
    // Only a run of concourse type 0 adds its previous runs.
    int addPreviousRuns = 0;
    int concourseType = 0;
    int phaseRankType = 0;
    int addPenaltyTableC = 0;
    QString tableFISE;
    QString tableFISE2;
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
