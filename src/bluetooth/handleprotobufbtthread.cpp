#include "bluetooth/handleprotobufbtthread.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

HandleProtobufBTThread::HandleProtobufBTThread(QObject *parent)
    : QObject(parent)
{
    // Queued: a quit emitted before the thread runs waits in its event queue.
    connect(this, &HandleProtobufBTThread::quit, this, &HandleProtobufBTThread::quitHandler,
            Qt::QueuedConnection);
}

void HandleProtobufBTThread::process() {}

void HandleProtobufBTThread::quitHandler()
{
    emit finished();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
