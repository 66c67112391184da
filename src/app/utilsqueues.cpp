// Utils: the Application's message and control queues by number.

#include "app/utils.h"

#include "app/application.h"
#include "app/controlqueue.h"
#include "app/messagequeue.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Null when there is no Application, so every function below tests the pointer before it uses the
// queue.
MessageQueue *messageQueue(int queue)
{
    Application *application = applicationPointer.data();
    return application ? application->messageQueue(queue) : nullptr;
}

ControlQueue *controlQueue(int index)
{
    Application *application = applicationPointer.data();
    return application ? application->controlQueue(index) : nullptr;
}

} // namespace

// Without a queue the message is dropped, and the caller is not told.
void Utils::postMessage(int queue, int code, const QVariant &value1, const QVariant &value2)
{
    if (MessageQueue *target = messageQueue(queue))
        target->post(code, value1, value2);
}

// A missing queue gives none at once, without waiting out timeoutMs; a loop around this call
// cannot count on it for its pace.
boost::optional<QueueMessage> Utils::takeMessage(int queue, unsigned long timeoutMs)
{
    MessageQueue *source = messageQueue(queue);
    return source ? source->take(timeoutMs) : boost::none;
}

boost::optional<QueueMessage> Utils::takeMessageProcessingEvents(int queue, unsigned long sliceMs)
{
    MessageQueue *source = messageQueue(queue);
    return source ? source->takeProcessingEvents(sliceMs) : boost::none;
}

// With no queue the result is false and value1 and value2 stay as they were.
bool Utils::findMessage(int queue, int code, QVariant &value1, QVariant &value2, bool remove)
{
    MessageQueue *source = messageQueue(queue);
    return source && source->find(code, value1, value2, remove);
}

void Utils::wakeControlQueue(int index)
{
    if (ControlQueue *target = controlQueue(index))
        target->wake();
}

// False covers a missing queue too, and then comes back without any wait.
bool Utils::takeControlCommand(int index, unsigned long timeoutMs)
{
    ControlQueue *source = controlQueue(index);
    return source && source->take(timeoutMs);
}

bool Utils::findControlCommand(int index)
{
    ControlQueue *source = controlQueue(index);
    return source && source->find();
}

void Utils::clearControlQueue(int index)
{
    if (ControlQueue *target = controlQueue(index))
        target->clear();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
