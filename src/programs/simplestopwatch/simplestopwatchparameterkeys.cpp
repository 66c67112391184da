// The simple-stopwatch program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// Describes the stopwatch's settings as rows of name, kind, default and the place where the value
// lives, and appends them to the caller's list. Rows built with field point at members of
// PrgSimpleStopwatch, and objectOf leads from a race to that object, returning the race's own
// pointer as it is, null included. The specialization must stand before any use that would
// instantiate objectOf for this type.
template <>
PrgSimpleStopwatch *objectOf<PrgSimpleStopwatch>(const RunningRace &race)
{
    return race.prgSimpleStopwatch;
}

} // namespace KeyRows

void addSimpleStopwatchParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using SS = PrgSimpleStopwatch;
    // LapToBeStop goes through the race's own accessor, while CurrentLapToBeStop is a member of
    // the program. setLapToBeStop saves under both names, so a rename has to be made there too.
    GroupRows(keys, ParameterGroup::SimpleStopwatch)
        .add("LapToBeStop", Kind::UInt, value(0), RaceParameterKeys::lapToBeStop(), 1)
        .add("TimeLapBlocked", Kind::Int, value(0), field(&SS::timeLapBlocked), 2)
        .add("StopTimeAfterArrival", Kind::Int, value(0), field(&SS::stopTimeAfterArrival), 3)
        .add("IsPrintOnlySplit", Kind::Bool, value(false), field(&SS::isPrintOnlySplit), 4)
        .add("IsStartLikeStop", Kind::Int, value(false), field(&SS::isStartLikeStop), 5)
        .add("IsNewRaceAfterStop", Kind::Int, value(false), field(&SS::isNewRaceAfterStop), 6)
        .add("IsPrintStartTime", Kind::Int, value(false), field(&SS::isPrintStartTime), 7)
        .add("HoldoffTime", Kind::Int64, value(0), field(&SS::holdoffTime), 8)
        .add("IsPrintAllNetTimesAtStop", Kind::Int, value(false), field(&SS::isPrintAllNetTimesAtStop), 9)
        .add("IsSingleCountdown", Kind::Bool, value(true), field(&SS::isSingleCountdown), 10)
        .add("BaseTime", Kind::Int64, value(0), field(&SS::baseTime), 11)
        .add("IsFollowTimeOfDay", Kind::Bool, value(false), field(&SS::isFollowTimeOfDay), 12)
        .add("CurrentLapToBeStop", Kind::Int, value(1), field(&SS::currentLapToBeStop), 13)
        .add("IsAlwaysInEdit", Kind::Bool, value(true), field(&SS::isAlwaysInEdit), 14)
        .add("CurrentHippodromeSequence", Kind::Int, value(-1), field(&SS::currentHippodromeSequence), 15);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
