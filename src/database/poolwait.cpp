#include "poolwait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

bool runOnPoolProcessingEvents(const std::function<bool()> &job)
{
    QFuture<bool> future = QtConcurrent::run(job);
    if (QCoreApplication::instance())
        waitServingEvents(future);
    future.waitForFinished();
    return future.result();
}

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

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
