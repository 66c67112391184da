// The swimming program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/swimming/prgswimming.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// Describes swimming's race parameters as a table of rows, each joining a key, a value kind, a
// default and the way to reach the value in PrgSwimming. The specialisation of objectOf leads from
// a race to its swimming program, and has to be declared before the rows below first make use of
// it. One default is worked out from the race, while the others are constants or keep().
template <>
PrgSwimming *objectOf<PrgSwimming>(const RunningRace &race)
{
    return race.prgSwimming;
}

} // namespace KeyRows

namespace {

// The default depends on the configuration: true for CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI,
// false for any other. A race without a swimming program also gives false, since the null test
// comes before the configuration is read.
QVariant assignRowingEventsOnlyToCurrentRunDefault(const RunningRace &race)
{
    return race.prgSwimming && race.prgSwimming->configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI;
}

} // namespace

void addSwimmingParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using SW = PrgSwimming;
    // The key texts are separate from the member names, so a member can be renamed without
    // touching its key. As an example, PoolLength is an unsigned value that defaults to 25 and
    // lands in poolLength. The closing numbers run from 1 to 23 without gaps, in row order. Rows
    // that use target go through a getter and setter pair instead of a plain member, so the setter
    // is what receives the value.
    GroupRows(keys, ParameterGroup::Swimming)
        .add("IsSessionConfigured", Kind::Bool, value(false), field(&SW::isSessionConfigured), 1)
        .add("TimeFalseStartAnte", Kind::Int64, value(1000), field(&SW::timeFalseStartAnte), 2)
        .add("TimeFalseStartPost", Kind::Int64, value(125), field(&SW::timeFalseStartPost), 3)
        .add("PoolLength", Kind::UInt, value(25), field(&SW::poolLength), 4)
        .add("IsUsingBibNumbers", Kind::Bool, value(false), field(&SW::isUsingBibNumbers), 5)
        .add("IsPrintHeader", Kind::Bool, value(false), field(&SW::isPrintHeader), 6)
        .add("TotalSides", Kind::UInt, value(1), field(&SW::totalSides), 7)
        .add("DeltaManual", Kind::Int64, value(0), field(&SW::deltaManual), 8)
        .add("AutoManual", Kind::Int64, value(0), field(&SW::autoManual), 9)
        .add("AutoTouchpad", Kind::Int64, value(0), field(&SW::autoTouchpad), 10)
        .add("IsPrintManualTime", Kind::Bool, value(true), field(&SW::isPrintManualTime), 11)
        .add("IsPrintTimeDifference", Kind::Bool, value(false), field(&SW::isPrintTimeDifference), 12)
        .add("IsPrintComplete", Kind::Bool, value(false), field(&SW::isPrintComplete), 13)
        .add("IsUsingSpecialLength", Kind::Bool, value(false), field(&SW::isUsingSpecialLength), 14)
        .add("IsLaneNumberFrom0", Kind::Bool, value(false), field(&SW::isLaneNumberFrom0), 15)
        .add("IsDirectionRightToLeft", Kind::Bool, value(false), field(&SW::isDirectionRightToLeft), 16)
        .add("IsBottomToTop", Kind::Bool, value(false), field(&SW::isBottomToTop), 17)
        // The same flag under a second key, read last, so it wins.
        .add("isUsingSpecialLength", Kind::Bool, value(false), field(&SW::isUsingSpecialLength), 18)
        .add("SpecialLengths", Kind::Text, keep(), map(&SW::specialLengths), 19)
        .add("IsAssignRowingEventsOnlyToCurrentRun", Kind::Bool, computed(assignRowingEventsOnlyToCurrentRunDefault),
             field(&SW::isAssignRowingEventsOnlyToCurrentRun), 20)
        .add("IsPrintSkippedTimes", Kind::Bool, value(true), field(&SW::isPrintSkippedTimes), 21)
        .add("IsArmedStartEnabled", Kind::Bool, value(false),
             target<SW>([](const SW &program) { return QVariant(program.isArmedStartEnabled()); },
                        [](SW &program, const QVariant &enabled) { program.setIsArmedStartEnabled(enabled.toBool()); }),
             22)
        .add("IsStaticRankingOnDisplayboard", Kind::Bool, value(false),
             target<SW>([](const SW &program) { return QVariant(program.isStaticRankingOnDisplayboard()); },
                        [](SW &program, const QVariant &enabled) {
                            // QVariant::toBool decides what counts as true: for text, an empty
                            // string, "0" and "false" in any case give false, and other text gives
                            // true.
                            program.setIsStaticRankingOnDisplayboard(enabled.toBool());
                        }),
             23);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
