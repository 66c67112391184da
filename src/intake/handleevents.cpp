#include "intake/handleevents.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

HandleEvents::HandleEvents(QObject *parent)
    : QObject(parent)
{
    // Queued: a quit emitted before the thread runs waits in its event queue.
    connect(this, &HandleEvents::quit, this, &HandleEvents::quitHandler, Qt::QueuedConnection);
}

void HandleEvents::suspend()
{
    QMutexLocker lock(&m_mutex);
    m_isSuspended = true;
}

void HandleEvents::resume()
{
    QMutexLocker lock(&m_mutex);
    m_isSuspended = false;
}

bool HandleEvents::isSuspended() const
{
    QMutexLocker lock(&m_mutex);
    return m_isSuspended;
}

void HandleEvents::process() {}

void HandleEvents::quitHandler()
{
    emit finished();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
