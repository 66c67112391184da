// The dual-timer program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/dualtimer/prgdualtimer.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// Ties the dual timer's named race parameters to the places that hold their values. This
// specialization lets the key rows get from a race to its PrgDualTimer, and
// addDualTimerParameterKeys adds one row per parameter to the caller's list, with its name, kind,
// default and access.
template <>
PrgDualTimer *objectOf<PrgDualTimer>(const RunningRace &race)
{
    return race.prgDualTimer;
}

} // namespace KeyRows

void addDualTimerParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using DT = PrgDualTimer;
    // LapToBeStop is the exception among the rows: it goes through RaceParameterKeys and not
    // through a PrgDualTimer member, as the lap count belongs to the race. Each default has to
    // suit its row's kind. The discipline presets set some of the same values, for example 2 laps
    // for rally against the default 4 here.
    GroupRows(keys, ParameterGroup::DualTimer)
        .add("LapToBeStop", Kind::UInt, value(4), RaceParameterKeys::lapToBeStop(), 1)
        .add("MaxGap", Kind::Int64, value(0), fieldOf<DT>(&DT::maxGap), 2)
        .add("IsAutoMaxGap", Kind::Bool, value(false), fieldOf<DT>(&DT::isAutoMaxGap), 3)
        .add("LeftTrackSide", Kind::UInt, value(1073741824), fieldOf<DT>(&DT::leftTrackSide), 4)
        .add("LeftTrackSideDisplayboard", Kind::UInt, value(1073741824), fieldOf<DT>(&DT::leftTrackSideDisplayboard), 5)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), fieldOf<DT>(&DT::isPrintAllNetTimesAtStop), 6)
        .add("IsUsePhaseBracket", Kind::Bool, value(false), fieldOf<DT>(&DT::isUsePhaseBracket), 7)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(false), fieldOf<DT>(&DT::isBreakLineAfterEvent), 8)
        .add("TimeLapBlocked", Kind::Int, value(10), field(&DT::timeLapBlocked), 9)
        .add("IsHandleHalfTurn", Kind::Bool, value(false), field(&DT::isHandleHalfTurn), 10)
        .add("IsChangeTrackAfterStart", Kind::Bool, value(false), field(&DT::isChangeTrackAfterStart), 11)
        .add("IsUseBibNumberInFlag", Kind::Bool, value(false), field(&DT::isUseBibNumberInFlag), 12)
        .add("IsRankingByChallenges", Kind::Bool, value(false), fieldOf<DT>(&DT::isRankingByChallenges), 13)
        .add("IsReverseTrack", Kind::Bool, value(false), field(&DT::isReverseTrack), 14);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
