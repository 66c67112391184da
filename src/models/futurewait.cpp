#include "models/futurewait.h"

#include <QEventLoop>
#include <QFutureWatcher>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void waitServingEvents(const QFuture<void> &task)
{
    if (task.isFinished())
        return;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // A task that ends from here on still reports it to the watcher.
    watcher.setFuture(task);
    if (!task.isFinished())
        loop.exec();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
