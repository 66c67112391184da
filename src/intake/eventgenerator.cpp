#include "intake/eventgenerator.h"

#include "race/datetime.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

EventGenerator::EventGenerator(QObject *parent)
    : QObject(parent)
{
}

TakenInputs &EventGenerator::takenInputsHere()
{
    if (QThread::currentThread() == thread())
        return m_taken;
    thread_local TakenInputs ofThisThread;
    return ofThisThread;
}

void EventGenerator::generateEvent(int type, bool isDown)
{
    protoTimingd::EventInput input;
    input.set_eventid(NO_DEVICE_EVENT_ID);
    input.set_ticks(DateTime::getDateTime());
    // An open enum: a channel outside the named ones is kept as it is.
    input.set_type(static_cast<protoTimingd::EventType>(type));
    input.set_edge(isDown ? protoTimingd::EDGE_FALLING : protoTimingd::EDGE_RISING);
    const QString journalId = takenInputsHere().take(input);
    emit signalEvent(input, journalId);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
