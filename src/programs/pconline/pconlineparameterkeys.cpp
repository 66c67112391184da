// The PC-online program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/pconline/prgpconline.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// Ties the race parameters of the PC-online group to members of the race's PrgPcOnline object.
// objectOf hands back the race's own pointer as it stands, without testing it for null.
// addPcOnlineParameterKeys appends rows to the caller's list, and each row joins a key name and
// kind to a value and a member.
template <>
PrgPcOnline *objectOf<PrgPcOnline>(const RunningRace &race)
{
    return race.prgPcOnline;
}

} // namespace KeyRows

void addPcOnlineParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using PC = PrgPcOnline;
    // The closing numbers run from 1 to 14 without a gap or a repeat. The presets write some of
    // these members directly: configAutostoriche, for example, sets timeToConfirm to 3 and
    // resendDataCount to 0, where the rows here give 6 and 20.
    GroupRows(keys, ParameterGroup::PcOnline)
        .add("ResendDataCount", Kind::Int, value(20), field(&PC::resendDataCount), 1)
        .add("CheckEventExist", Kind::Bool, value(false), field(&PC::checkEventExist), 2)
        .add("SendOnlyEventsWithBibNumber", Kind::Bool, value(false), field(&PC::sendOnlyEventsWithBibNumber), 3)
        .add("TimeToConfirm", Kind::Int, value(6), field(&PC::timeToConfirm), 4)
        .add("TimeToInsertNumber", Kind::Int, value(0), field(&PC::timeToInsertNumber), 5)
        .add("IsAlwaysInEdit", Kind::Bool, value(false), field(&PC::isAlwaysInEdit), 6)
        .add("IsPrintTimeImmediately", Kind::Bool, value(false), field(&PC::isPrintTimeImmediately), 7)
        .add("BibMode", Kind::Long, value(0), field(&PC::bibMode), 8)
        .add("AvailableInterval1", Kind::Int64, value(30), field(&PC::availableInterval1), 9)
        .add("AvailableInterval2", Kind::Int64, value(60), field(&PC::availableInterval2), 10)
        .add("AvailableInterval3", Kind::Int64, value(120), field(&PC::availableInterval3), 11)
        .add("TubesCount", Kind::Int64, value(0), field(&PC::tubesCount), 12)
        .add("HoldHoffTimeFastTube", Kind::Int64, value(0), field(&PC::holdHoffTimeFastTube), 13)
        .add("IsPrintSkippedEvents", Kind::Bool, value(true), field(&PC::isPrintSkippedEvents), 14);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
