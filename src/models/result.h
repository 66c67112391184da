#pragma once
// The result row of one passage: what calcEventTimes works out for the
// printer, the ranking display and the displayboards. Times are ticks,
// penalties seconds (or points), speeds in the race's speed unit.
//
// Members 14 to 38 (TotalPenalty to PreviousFlag) are the row's 25 optional
// slots, in this order; Slot18 and Slot21 have no fixed meaning of their own.
// A plain value: rows cross threads by copy (meta-type "Result").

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

    qint32 Index = 0;
    QVariant idEvent;
    quint32 BibNumber = 0;
    quint32 Run = 0;
    quint32 LogicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL;
    quint32 PhysicalChannel = Vek3Enum::QNO_PHYSICAL_CHANNEL;
    // The swimming result lists' lap count and pool lane.
    quint32 LapNumber = 0;
    quint32 Lane = 0;
    // Vek3Enum::RankFlag marks.
    quint64 Flag = 0;
    boost::optional<qint64> Aux;
    boost::optional<qint64> Aux2;
    boost::optional<quint32> BestRun;
    boost::optional<quint32> Group;
    boost::optional<double> TotalPenalty;
    boost::optional<double> EventPenalty;
    boost::optional<double> AvgPenalty;
    // Show jumping: this phase's penalty points and its penalty for time over
    // the maximum, and each with the first phase's added (Final*).
    boost::optional<double> PhasePenalty;
    boost::optional<double> FinalPenalty;
    boost::optional<double> PhaseTimePenalty;
    boost::optional<double> FinalTimePenalty;
    boost::optional<qint64> RunTime;
    boost::optional<qint64> RankingRunTime;
    boost::optional<qint64> LapTime;
    boost::optional<qint64> TotalPenaltyTime;
    boost::optional<qint64> TotalTime;
    boost::optional<qint64> BaseTime;
    boost::optional<qint64> AuxTime;
    boost::optional<qint64> AuxTime2;
    // The passage's speed-trap time as stored in its RadioSpeed.
    boost::optional<qint64> EventRadioSpeed;
    boost::optional<qint64> Gap;
    boost::optional<qint64> TimeCorrection;
    // Kept by reset(): a program may carry a value across refills of a row.
    boost::optional<qint64> Slot18;
    boost::optional<qint64> Rank;
    boost::optional<double> RadioSpeed;
    // Cleared with the lap values of a finish that is not the bib's first.
    boost::optional<double> Slot21;
    boost::optional<double> AverageSpeed;
    boost::optional<double> AverageSpeedStSp;
    // Low 32 bits of the flags of the passage the lap values were measured from.
    boost::optional<quint32> PreviousFlag;
    // Show jumping, second phase: the first phase's figures.
    boost::optional<qint64> Phase1Time;
    boost::optional<double> Phase1TotalPenalty;
    boost::optional<double> Phase1Penalty;
    boost::optional<double> Phase1TimePenalty;
    boost::optional<qint64> Phase1TimeCorrection;
    EventPtr event;
    EventPtr startEvent;
    // A second start of the same run; when set, RunTime is measured from it.
    EventPtr secondStartEvent;

    // Every member back to its default and the events released, but Slot18.
    void reset()
    {
        const boost::optional<qint64> kept = Slot18;
        *this = Result();
        Slot18 = kept;
    }

    // Every member but Slot18 equal: optionals in presence and value, the
    // events by the objects they point to (not by their data).
    bool operator==(const Result &other) const
    {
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
    bool operator!=(const Result &other) const { return !(*this == other); }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::Result)
