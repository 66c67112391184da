/*
 * Small helpers without state of their own, used by the start and stop lines to classify an event,
 * send it to the serial link and work out its times.
 */
#include "programs/simplestopwatch/simplestopwatchsteps.h"

#include "app/application.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace StopwatchSteps {

using namespace EventBits;

Role roleOf(qint64 flag)
{
    if (flag & START_BIT_FLAG)
        return Role::Start;
    if (flag & SPLIT_BIT)
        return Role::Split;
    if (flag & LAP_BIT_FLAG)
        return Role::Lap;
    if (flag & STOP_BIT_FLAG)
        return Role::Stop;
    return Role::None;
}

bool isAnnulled(const EventPtr &event)
{
    return event && (event->getFlag() & ANN_FLAG);
}

// The logical channel decides here, not the role bit that roleOf() reads. A null event is no stop.
bool isStop(const EventPtr &event)
{
    return event && event->getLogicalChannel() == STOP_CHANNEL;
}

Application *application()
{
    return applicationPointer.data();
}

void sendEvent(const EventPtr &event, char reason)
{
    // Without an application or a serial link nothing is sent, and the caller is not told.
    if (Serial *serial = application() ? application()->serial() : nullptr)
        serial->serialOutEvent(true, true, event, reason, false);
}

Result timesOf(EventsListModelEx &events, const EventPtr &event)
{
    Result row;
    // The result comes back through row, which is passed by reference.
    events.calcEventTimes(QVariant(), 0, 0, 0, event, false, row, nullptr, boost::none, 0, false, true);
    return row;
}

} // namespace StopwatchSteps
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
