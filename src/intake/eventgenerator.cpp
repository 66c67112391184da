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

void EventGenerator::generateEvent(int type, bool isDown)
{
    protoTimingd::EventInput input;
    input.set_eventid(NO_DEVICE_EVENT_ID);
    input.set_ticks(DateTime::getDateTime());
    // An open enum: a channel outside the named ones is kept as it is.
    input.set_type(static_cast<protoTimingd::EventType>(type));
    input.set_edge(isDown ? protoTimingd::EDGE_FALLING : protoTimingd::EDGE_RISING);
    // Each taking thread keeps a store of its own: opening one checks the
    // whole journal file, which a store opened per input paid every time.
    thread_local TakenInputs takenHere;
    const QString journalId = QThread::currentThread() == thread() ? m_taken.take(input) : takenHere.take(input);
    emit signalEvent(input, journalId);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
