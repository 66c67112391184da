#include "race/cyclichandler.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

CyclicHandler::CyclicHandler(QObject *parent)
    : QObject(parent)
{
    // Queued: a quit emitted before the thread runs waits in its event queue.
    connect(this, &CyclicHandler::quit, this, &CyclicHandler::quitHandler, Qt::QueuedConnection);
}

void CyclicHandler::process() {}

void CyclicHandler::quitHandler()
{
    emit finished();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
