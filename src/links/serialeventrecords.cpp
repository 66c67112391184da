/*
 * Turns the change notices of the event road into records on the serial link. A subscription at
 * the road's Links stage passes each notice to one dispatcher, which treats stored events, partner
 * changes and flag changes separately and looks up the remaining reasons in a table of record
 * letters. The table's result then steers serialOutEvent, which does the writing. Nothing is
 * remembered here between two notices.
 */
#include "links/serialeventrecords.h"

#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventnotice.h"
#include "models/eventroad.h"

#include <QPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

struct Record
{
    // 0: the change sends no record.
    char letter;
    // Has an effect in serialOutEvent only when the event is a start: the times of the run's other
    // passages are then sent too.
    bool wholeRun;
    // When false, the event's own record is left out and only the times computed from it go out.
    bool withEventRecord;
};

Record recordOf(const EventNotice &notice)
{
    using Reason = EventNotice::Reason;
    switch (notice.reason) {
    case Reason::Annulled:
        return {'a', false, true};
    case Reason::Skipped:
        return {'S', false, true};
    case Reason::Substitute:
        return {'C', false, true};
    case Reason::TookOverBib:
    case Reason::BibsExchanged:
        return {'C', true, true};
    case Reason::Reinstated:
    case Reason::MovedToRunOrNumber:
    case Reason::TimeTypedNew:
        return {'0', false, true};
    case Reason::TimeCorrected:
    case Reason::TimeTyped:
    case Reason::ChangedOnline:
        return {'K', false, true};
    case Reason::StartTimeChanged: {
        const qint64 flags = notice.event ? notice.event->getFlag() : 0;
        // SKIPPED_FLAG wins over NP_FLAG, and a notice without an event counts as unflagged and
        // gives 'K'.
        return {(flags & SKIPPED_FLAG) ? 'S' : (flags & NP_FLAG) ? 'P' : 'K', false, true};
    }
    case Reason::NetTimeChanged:
        return {'0', false, false};
    case Reason::Marked:
        return {notice.event && (notice.event->getFlag() & NA_FLAG) ? 'A' : 'P', false, true};
    case Reason::SwapWithdrawn:
    case Reason::LapSkipped:
    case Reason::Withdrawn:
        return {'a', false, true};
    case Reason::SwapMoved:
        return {'C', false, true};
    case Reason::SkipNumbered:
    case Reason::SkipTyped:
        return {'S', false, true};
    case Reason::StartTyped:
        return {'0', false, true};
    case Reason::FollowsStart:
        return {'K', false, true};
    case Reason::LeavesRun:
    case Reason::RunStartReplaced:
    case Reason::HeatStartChanged:
    case Reason::RemoteWithdrawn:
    case Reason::Remote:
    case Reason::RankingChanged:
    case Reason::ResultShownAgain:
    case Reason::Handled:
    case Reason::RunningTimeWithdrawn:
    case Reason::StartTypedShown:
    case Reason::ResultPrinted:
    case Reason::HandledPrintout:
    case Reason::FlagsChanged:
    case Reason::JudgesTimeCorrection:
    case Reason::JudgesPenalty:
        return {0, false, false};
    }
    // Reached only by a value outside the listed reasons. Without a default case, compilers can
    // warn when a new reason is not handled.
    return {0, false, false};
}

// The special record of a stored or changed event, then the record of the
// event or the passage before it.
void sendHandled(Serial &serial, const EventNotice &notice)
{
    // A Handled notice must carry an event, as it is read here without a test.
    const qint64 flags = notice.event->getFlag();
    if (notice.specialRecord)
        serial.serialOutSpecialEvent(notice.event, serialReasonOf(flags));
    // The letter follows the flags of the new event, not those of the passage being sent.
    if (notice.other)
        serial.serialOutEvent(true, notice.other->getLogicalChannel() == Vek3Enum::QSTART, notice.other,
                              (flags & KEYB_FLAG) ? 'K' : '0', 0);
}

} // namespace

void sendEventNotice(Serial &serial, const EventNotice &notice)
{
    using Reason = EventNotice::Reason;
    if (notice.reason == Reason::Handled) {
        sendHandled(serial, notice);
        return;
    }
    if (notice.reason == Reason::RemoteWithdrawn || notice.reason == Reason::Remote
        || notice.reason == Reason::RunningTimeWithdrawn) {
        // A partner's change, or an event about to be skipped, reaches the
        // running time only; its records follow with the event's
        // consequences.
        const Entities::Event &event = *notice.event;
        // A partner's change takes its letter from the event's flags; both withdrawals count as
        // annulled.
        const char letter = notice.reason == Reason::Remote ? serialReasonOf(event.getFlag()) : 'a';
        serial.updateSerialOutDynamic(true, uint(event.getBibNumber()), int(event.getLogicalChannel()),
                                      int(event.getRun()), letter, event.getTicks());
        return;
    }
    if (notice.reason == Reason::FlagsChanged) {
        // The letter comes with the notice, so recordOf is not asked.
        serial.serialOutEvent(true, true, notice.event, notice.letter, 0);
        return;
    }
    const Record record = recordOf(notice);
    if (!record.letter)
        return;
    serial.serialOutEvent(true, record.withEventRecord, notice.event, record.letter, record.wholeRun);
    // An exchange alters two runs, so the second event gets the same treatment as the first.
    if (notice.reason == EventNotice::Reason::BibsExchanged)
        serial.serialOutEvent(true, record.withEventRecord, notice.other, record.letter, record.wholeRun);
}

void subscribeSerial(EventRoad &road, Serial &serial)
{
    // The QPointer becomes null when the Serial object is destroyed, so a notice arriving later
    // does nothing.
    road.subscribe(&serial, EventRoad::Stage::Links, [target = QPointer<Serial>(&serial)](const EventNotice &notice) {
        if (target)
            sendEventNotice(*target, notice);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
