#include "app/eventloopworker.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

EventLoopWorker::EventLoopWorker(QObject *parent)
    : QObject(parent)
{
    connect(this, &EventLoopWorker::quit, this, &EventLoopWorker::quitHandler, Qt::QueuedConnection);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
