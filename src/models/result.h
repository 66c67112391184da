#pragma once
// The result row of one passage: what calcEventTimes works out for the
// printer, the ranking display and the displayboards. Times are ticks,
// penalties seconds (or points), speeds in the race's speed unit.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/vek3enum.h"

#include <QMetaType>
#include <QVariant>

#include <boost/optional.hpp>

#include <tuple>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct Result
{
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    int Index = 0;
    EventPtr event;
    EventPtr start;
    EventPtr referenceStart;
    QVariant idEvent;
    QVariant idRace;
    int BibNumber = 0;
    int Run = 0;
    int LogicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL;
    int PhysicalChannel = Vek3Enum::QNO_PHYSICAL_CHANNEL;
    // The swimming result lists' lap count and pool lane.
    int LapNumber = 0;
    int Lane = 0;
    // Vek3Enum::RankFlag marks.
    qint64 Flag = 0;
    boost::optional<uint> Group;
    boost::optional<qint64> Aux;
    boost::optional<qint64> Aux2;
    boost::optional<uint> BestRun;
    boost::optional<double> TotalPenalty;
    boost::optional<double> EventPenalty;
    boost::optional<double> AvgPenalty;
    boost::optional<qint64> RunTime;
    boost::optional<qint64> RankingRunTime;
    boost::optional<qint64> LapTime;
    boost::optional<qint64> TotalPenaltyTime;
    boost::optional<qint64> TotalTime;
    boost::optional<qint64> BaseTime;
    boost::optional<qint64> AuxTime;
    boost::optional<qint64> AuxTime2;
    boost::optional<qint64> RadioTicks;
    boost::optional<qint64> Gap;
    boost::optional<qint64> TimeCorrection;
    boost::optional<double> RadioSpeed;
    // The speed since the previous passage of a finish that is not the
    // bib's first stop; cleared with the lap values.
    boost::optional<double> LapSpeed;
    boost::optional<double> AverageSpeed;
    boost::optional<double> AverageSpeedStSp;
    boost::optional<int> PreviousLogicalChannel;
    boost::optional<qint64> Rank;
    // Show jumping: the rider's points, the course penalty, the penalty for
    // time over the maximum, and the time penalty with the first phase's.
    boost::optional<double> Points;
    boost::optional<double> Penalty;
    boost::optional<double> TimePenalty;
    boost::optional<double> TotalTimePenalty;
    // The first phase's figures carried into its second phase.
    boost::optional<qint64> PreviousNetTime;
    boost::optional<double> PreviousPoints;
    boost::optional<double> PreviousPenalty;
    boost::optional<double> PreviousTimePenalty;
    boost::optional<qint64> PreviousTimeCorrection;

    // Every optional value and the race key emptied, every number 0 but the
    // two channels (no channel), the event pointers released.
    void reset() { *this = Result(); }

    // Every field equal: optionals in presence and value, the events by
    // identity.
    bool operator==(const Result &other) const
    {
        return std::tie(Index, event, start, referenceStart, idEvent, idRace, BibNumber, Run, LogicalChannel,
                        PhysicalChannel, LapNumber, Lane, AuxTime2, Flag, Group, Aux, Aux2, BestRun, TotalPenalty, EventPenalty, AvgPenalty,
                        RunTime, RankingRunTime, LapTime, TotalPenaltyTime, TotalTime, BaseTime, AuxTime, RadioTicks,
                        Gap, TimeCorrection, RadioSpeed, LapSpeed, AverageSpeed, AverageSpeedStSp,
                        PreviousLogicalChannel, Rank)
            == std::tie(other.Index, other.event, other.start, other.referenceStart, other.idEvent, other.idRace,
                        other.BibNumber, other.Run, other.LogicalChannel, other.PhysicalChannel, other.LapNumber,
                        other.Lane, other.AuxTime2, other.Flag,
                        other.Group, other.Aux, other.Aux2, other.BestRun, other.TotalPenalty, other.EventPenalty,
                        other.AvgPenalty, other.RunTime, other.RankingRunTime, other.LapTime, other.TotalPenaltyTime,
                        other.TotalTime, other.BaseTime, other.AuxTime, other.RadioTicks, other.Gap,
                        other.TimeCorrection, other.RadioSpeed, other.LapSpeed, other.AverageSpeed,
                        other.AverageSpeedStSp, other.PreviousLogicalChannel, other.Rank)
            && std::tie(Points, Penalty, TimePenalty, TotalTimePenalty, PreviousNetTime, PreviousPoints,
                        PreviousPenalty, PreviousTimePenalty, PreviousTimeCorrection)
            == std::tie(other.Points, other.Penalty, other.TimePenalty, other.TotalTimePenalty,
                        other.PreviousNetTime, other.PreviousPoints, other.PreviousPenalty,
                        other.PreviousTimePenalty, other.PreviousTimeCorrection);
    }
    bool operator!=(const Result &other) const { return !(*this == other); }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::Result)
