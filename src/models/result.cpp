// A comparison of every member through std::tie: out of line, so that its
// long tuples are instantiated once and not in every file that includes the row.

#include "models/result.h"

#include <tuple>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Compares two rows through three pairs of tuples of references, so no member is copied, and stops
// at the first pair that differs. An empty optional equals only another empty one, so a missing
// gap and a gap of 0 make the rows differ. Doubles are compared exactly, without a tolerance.
bool Result::operator==(const Result &other) const
{
    // Both sides must name the same members in the same order; swapping two of one type, such as
    // Gap and TimeCorrection, on one side would still compile. A member added to Result has to be
    // added here on both sides, or rows differing only in it would count as equal.
    return std::tie(Index, idEvent, BibNumber, Run, LogicalChannel, PhysicalChannel, LapNumber, Lane, Flag, Aux,
                    Aux2, BestRun, Group, TotalPenalty, EventPenalty, AvgPenalty, PhasePenalty, FinalPenalty,
                    PhaseTimePenalty, FinalTimePenalty, RunTime, RankingRunTime, LapTime, TotalPenaltyTime)
        == std::tie(other.Index, other.idEvent, other.BibNumber, other.Run, other.LogicalChannel,
                    other.PhysicalChannel, other.LapNumber, other.Lane, other.Flag, other.Aux, other.Aux2,
                    other.BestRun, other.Group, other.TotalPenalty, other.EventPenalty, other.AvgPenalty,
                    other.PhasePenalty, other.FinalPenalty, other.PhaseTimePenalty, other.FinalTimePenalty,
                    other.RunTime, other.RankingRunTime, other.LapTime, other.TotalPenaltyTime)
        && std::tie(TotalTime, BaseTime, AuxTime, AuxTime2, EventRadioSpeed, Gap, TimeCorrection, Rank,
                    RadioSpeed, Slot21, AverageSpeed, AverageSpeedStSp, PreviousFlag, Phase1Time,
                    Phase1TotalPenalty, Phase1Penalty, Phase1TimePenalty, Phase1TimeCorrection)
        == std::tie(other.TotalTime, other.BaseTime, other.AuxTime, other.AuxTime2, other.EventRadioSpeed,
                    other.Gap, other.TimeCorrection, other.Rank, other.RadioSpeed, other.Slot21,
                    other.AverageSpeed, other.AverageSpeedStSp, other.PreviousFlag, other.Phase1Time,
                    other.Phase1TotalPenalty, other.Phase1Penalty, other.Phase1TimePenalty,
                    other.Phase1TimeCorrection)
        && std::tie(event, startEvent, secondStartEvent)
        == std::tie(other.event, other.startEvent, other.secondStartEvent);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
