// The parallel-slalom program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "entities/psenum.h"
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

namespace {

using PS = PrgParallelSlalom;

// A whole number from a stored text or a peer's value; none for anything else.
boost::optional<qlonglong> wholeNumber(const QVariant &value)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? boost::optional<qlonglong>(number) : boost::none;
}

// The program's int setting within first to last; any other value leaves it.
KeyRows::Target rangeTarget(std::atomic<int> PS::*member, int first, int last)
{
    return KeyRows::target<PS>([member](const PS &program) { return QVariant((program.*member).load()); },
                               [member, first, last](PS &program, const QVariant &value) {
                                   const boost::optional<qlonglong> number = wholeNumber(value);
                                   if (number && *number >= first && *number <= last)
                                       program.*member = int(*number);
                               });
}

// A track bit (QPISTA_R or QPISTA_B); any other value leaves the side.
KeyRows::Target trackSideTarget(std::atomic<uint> PrgBaseDual::*member)
{
    return KeyRows::target<PS>([member](const PS &program) { return QVariant((program.*member).load()); },
                               [member](PS &program, const QVariant &value) {
                                   const boost::optional<qlonglong> number = wholeNumber(value);
                                   if (number && (*number == PS::TRACK_RED || *number == PS::TRACK_BLUE))
                                       program.*member = uint(*number);
                               });
}

} // namespace

void addParallelSlalomParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    // Values from a settings file or a peer are checked: a value out of its
    // range leaves the setting as it was.
    GroupRows(keys, ParameterGroup::ParallelSlalom)
        .add("LapToBeStop", Kind::UInt, value(0), RaceParameterKeys::lapToBeStop(), 1)
        .add("StartMode", Kind::Long, value(0),
             rangeTarget(&PS::startMode, PSEnum::START_SDOPPIATO, PSEnum::START_NON_PRESENTE), 2)
        .add("MaxGap", Kind::Int64, value(0),
             target<PS>([](const PS &program) { return QVariant(qlonglong(program.maxGap)); },
                        [](PS &program, const QVariant &value) {
                            const boost::optional<qlonglong> gap = wholeNumber(value);
                            if (gap && *gap >= 0)
                                program.maxGap = *gap;
                        }),
             3)
        .add("IsAutoMaxGap", Kind::Bool, value(false), fieldOf<PS>(&PS::isAutoMaxGap), 4)
        .add("LeftTrackSide", Kind::UInt, value(1073741824), trackSideTarget(&PS::leftTrackSide), 5)
        .add("LeftTrackSideDisplayboard", Kind::UInt, value(1073741824), fieldOf<PS>(&PS::leftTrackSideDisplayboard), 6)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), fieldOf<PS>(&PS::isPrintAllNetTimesAtStop), 7)
        .add("DragsterMode", Kind::Long, value(0),
             rangeTarget(&PS::dragsterMode, PSEnum::DRAGSTER_PARTENZA_SPORT, PSEnum::DRAGSTER_PARTENZA_PRO_MANUALE),
             8)
        .add("IsUsePhaseBracket", Kind::Bool, value(false), fieldOf<PS>(&PS::isUsePhaseBracket), 9)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(false), fieldOf<PS>(&PS::isBreakLineAfterEvent), 10)
        .add("IsStartLikeStop", Kind::Int, value(false), field(&PS::isStartLikeStop), 11)
        .add("IsRankingByChallenges", Kind::Bool, value(false), fieldOf<PS>(&PS::isRankingByChallenges), 12);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
