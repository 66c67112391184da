#include "models/netsendtasks.h"

#include "links/veknet.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

NetSendTasks::~NetSendTasks()
{
    waitForAll();
}

QFuture<void> NetSendTasks::send(RunningRace *race, std::function<QString()> build,
                        std::function<void(const QString &)> deliver)
{
    VekNet *const net = race ? race->net.load() : nullptr;
    if (!net || !net->isActive())
        return QFuture<void>();
    QFuture<void> task = QtConcurrent::run(net->messageTask(std::move(build), std::move(deliver)));
    QMutexLocker locker(&m_mutex);
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), [](const QFuture<void> &done) { return done.isFinished(); }),
                  m_tasks.end());
    m_tasks.append(task);
    return task;
}

void NetSendTasks::waitForAll()
{
    QMutexLocker locker(&m_mutex);
    for (QFuture<void> &task : m_tasks)
        task.waitForFinished();
    m_tasks.clear();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
