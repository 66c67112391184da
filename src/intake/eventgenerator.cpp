#include "intake/eventgenerator.h"

#include "race/datetime.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

EventGenerator::EventGenerator(QObject *parent)
    : QObject(parent)
{
}

void EventGenerator::generateEvent(int type, bool isDown)
{
    protoTimingd::EventInput input;
    input.set_eventid(NO_DEVICE_EVENT_ID);
    input.set_ticks(DateTime::getDateTime());
    // An open enum: a channel outside the named ones is kept as it is.
    input.set_type(static_cast<protoTimingd::EventType>(type));
    input.set_edge(isDown ? protoTimingd::EDGE_FALLING : protoTimingd::EDGE_RISING);
    emit signalEvent(input);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
