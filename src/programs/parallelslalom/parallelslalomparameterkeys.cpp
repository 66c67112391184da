// The parallel-slalom program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

template <>
PrgParallelSlalom *objectOf<PrgParallelSlalom>(const RunningRace &race)
{
    return race.prgParallelSlalom;
}

} // namespace KeyRows

void addParallelSlalomParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using PS = PrgParallelSlalom;
    GroupRows(keys, ParameterGroup::ParallelSlalom)
        .add("LapToBeStop", Kind::UInt, value(0), RaceParameterKeys::lapToBeStop(), 1)
        .add("StartMode", Kind::Long, value(0), field(&PS::startMode), 2)
        .add("MaxGap", Kind::Int64, value(0), fieldOf<PS>(&PS::maxGap), 3)
        .add("IsAutoMaxGap", Kind::Bool, value(false), fieldOf<PS>(&PS::isAutoMaxGap), 4)
        .add("LeftTrackSide", Kind::UInt, value(1073741824), fieldOf<PS>(&PS::leftTrackSide), 5)
        .add("LeftTrackSideDisplayboard", Kind::UInt, value(1073741824), fieldOf<PS>(&PS::leftTrackSideDisplayboard), 6)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), fieldOf<PS>(&PS::isPrintAllNetTimesAtStop), 7)
        .add("DragsterMode", Kind::Long, value(0), field(&PS::dragsterMode), 8)
        .add("IsUsePhaseBracket", Kind::Bool, value(false), fieldOf<PS>(&PS::isUsePhaseBracket), 9)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(false), fieldOf<PS>(&PS::isBreakLineAfterEvent), 10)
        .add("IsStartLikeStop", Kind::Int, value(false), field(&PS::isStartLikeStop), 11)
        .add("IsRankingByChallenges", Kind::Bool, value(false), fieldOf<PS>(&PS::isRankingByChallenges), 12);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
