/*
 * Chooses between a plain call and a blocking queued one by comparing threads.
 */
#include "app/blockingcall.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void runOnThreadOf(QObject *context, const std::function<void()> &call)
{
    // A blocking queued call to the calling thread itself would deadlock.
    if (QThread::currentThread() == context->thread())
        call();
    else
        QMetaObject::invokeMethod(context, call, Qt::BlockingQueuedConnection);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
