// The single-start program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/singlestart/prgsinglestart.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// The single-start object of either code.
template <>
PrgSingleStart *objectOf<PrgSingleStart>(const RunningRace &race)
{
    // The object of code 0 wins when both pointers are set. With neither set the result is null,
    // which tells the rows that this race has no single-start object.
    return race.prgSingleStart ? race.prgSingleStart : race.prgGroupStart;
}

} // namespace KeyRows

// Each row ties a parameter name to its kind, its default, the place its value lives and a number.
// Most values are fields of PrgSingleStart, while LapToBeStop comes from the shared race keys.
void addSingleStartParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using SI = PrgSingleStart;
    // The trailing numbers are unique from 1 to 22 but do not follow the order of the rows: 13
    // stands before 12. Keep a row's number with its name when rows are moved, and give a new row
    // a number not yet used.
    GroupRows(keys, ParameterGroup::SingleStart)
        .add("LapToBeStop", Kind::UInt, value(0), RaceParameterKeys::lapToBeStop(), 1)
        .add("IsLockKeyDeleteEvent", Kind::Bool, value(false), field(&SI::isLockKeyDeleteEvent), 2)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(false), field(&SI::isBreakLineAfterEvent), 3)
        .add("IsDisplayboardActiveInEditMenu", Kind::Bool, value(false), field(&SI::isDisplayboardActiveInEditMenu), 4)
        .add("LastLapsMode", Kind::Long, value(0), field(&SI::lastLapsMode), 5)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), field(&SI::isPrintAllNetTimesAtStop), 6)
        .add("IsReferenceTimeRiduzorev", Kind::Bool, value(false), field(&SI::isReferenceTimeRiduzorev), 7)
        .add("IsAutoStartStopChange", Kind::Bool, value(true), field(&SI::isAutoStartStopChange), 8)
        .add("StopToIncreaseRun", Kind::UInt, value(0), field(&SI::stopToIncreaseRun), 9)
        .add("IsShowRankLap", Kind::Bool, value(false), field(&SI::isShowRankLap), 10)
        .add("IsStartAutoSearch", Kind::Bool, value(false), field(&SI::isStartAutoSearch), 11)
        .add("IsStopAutoSearch", Kind::Bool, value(true), field(&SI::isStopAutoSearch), 13)
        .add("IsLapAutoSearch", Kind::Bool, value(false), field(&SI::isLapAutoSearch), 12)
        .add("IsStopAutoStore", Kind::Bool, value(false), field(&SI::isStopAutoStore), 14)
        .add("StopEditTime", Kind::UInt, value(500), field(&SI::stopEditTime), 15)
        .add("LapEditTime", Kind::UInt, value(500), field(&SI::lapEditTime), 16)
        .add("LapDisplayTime", Kind::UInt, value(500), field(&SI::lapDisplayTime), 17)
        .add("IsLapAutoStore", Kind::UInt, value(false), field(&SI::isLapAutoStore), 18)
        // Lap modes above 1 read back as 0.
        .add("LapMode", Kind::Long, value(0),
             target<SI>([](const SI &program) { return QVariant(program.lapMode.load()); },
                        [](SI &program, const QVariant &mode) {
                            // The limit is applied while storing, so the getter can return the
                            // field as it is: 2 is stored as 0, and 1 stays 1. Text that is no
                            // number becomes 0 as well, since toInt then gives 0.
                            program.lapMode = mode.toInt() > 1 ? 0 : mode.toInt();
                        }),
             19)
        .add("AutoSkip", Kind::Long, writtenOnly(), field(&SI::autoSkip), 20)
        .add("StartEditTime", Kind::UInt, value(600), field(&SI::startEditTime), 21)
        .add("DelayRadioBEvent", Kind::Int64, value(0), field(&SI::delayRadioBEvent), 22, Flag::VersionType1Only);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
