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
    if (QCoreApplication::instance()) {
        // Woken by the watcher rather than polled, so a short job costs no
        // fixed delay.
        QFutureWatcher<bool> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    future.waitForFinished();
    return future.result();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
