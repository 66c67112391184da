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
    bool operator==(const Result &other) const;
    bool operator!=(const Result &other) const { return !(*this == other); }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::Result)
