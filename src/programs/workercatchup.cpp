#include "programs/workercatchup.h"

#include "app/utils.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

WorkerCatchUp::WorkerCatchUp(QObject *parent)
    : QObject(parent)
{
}

void WorkerCatchUp::post(int queue)
{
    const bool was = isCaughtUp();
    ++m_posted;
    Utils::postMessage(queue, MESSAGE, m_posted);
    if (was)
        emit caughtUpChanged();
}

void WorkerCatchUp::forget()
{
    setTaken(m_posted);
}

void WorkerCatchUp::taken(int number)
{
    // Queued to this object's thread, behind the worker's earlier signals.
    QMetaObject::invokeMethod(this, [this, number] { setTaken(number); }, Qt::QueuedConnection);
}

void WorkerCatchUp::setTaken(int number)
{
    // A late answer to a message forgotten already changes nothing.
    if (number <= m_taken)
        return;
    const bool was = isCaughtUp();
    m_taken = number;
    if (was != isCaughtUp())
        emit caughtUpChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
