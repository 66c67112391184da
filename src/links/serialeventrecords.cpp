#include "links/serialeventrecords.h"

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
    bool wholeRun;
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
        return {(flags & SKIPPED_FLAG) ? 'S' : (flags & NP_FLAG) ? 'P' : 'K', false, true};
    }
    case Reason::NetTimeChanged:
        return {'0', false, false};
    case Reason::LeavesRun:
    case Reason::RunStartReplaced:
    case Reason::HeatStartChanged:
    case Reason::RemoteWithdrawn:
    case Reason::Remote:
    case Reason::RankingChanged:
    case Reason::ResultShownAgain:
        return {0, false, false};
    }
    return {0, false, false};
}

} // namespace

void sendEventNotice(Serial &serial, const EventNotice &notice)
{
    using Reason = EventNotice::Reason;
    if (notice.reason == Reason::RemoteWithdrawn || notice.reason == Reason::Remote) {
        // A partner's change reaches the running time only; its records
        // follow with the event's consequences.
        const Entities::Event &event = *notice.event;
        const char letter = notice.reason == Reason::Remote ? serialReasonOf(event.getFlag()) : 'a';
        serial.updateSerialOutDynamic(true, uint(event.getBibNumber()), int(event.getLogicalChannel()),
                                      int(event.getRun()), letter, event.getTicks());
        return;
    }
    const Record record = recordOf(notice);
    if (!record.letter)
        return;
    serial.serialOutEvent(true, record.withEventRecord, notice.event, record.letter, record.wholeRun);
    if (notice.reason == EventNotice::Reason::BibsExchanged)
        serial.serialOutEvent(true, record.withEventRecord, notice.other, record.letter, record.wholeRun);
}

void subscribeSerial(EventRoad &road, Serial &serial)
{
    road.subscribe(&serial, EventRoad::Stage::Links, [target = QPointer<Serial>(&serial)](const EventNotice &notice) {
        if (target)
            sendEventNotice(*target, notice);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
