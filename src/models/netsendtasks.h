#pragma once
// The sends of a race list to the PC-to-PC link: while the open race's link
// is active, each send builds its text on the global thread pool, holding the
// link's send lock, and hands it on (the list's netDataReady). The owner
// calls waitForAll in its destructor, before the objects the tasks read go.
//
// Thread rules: send and waitForAll from any thread; build and deliver run on
// a pool thread.

#include <QFuture>
#include <QMutex>
#include <QString>
#include <QVector>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class NetSendTasks
{
public:
    NetSendTasks() = default;
    ~NetSendTasks();
    NetSendTasks(const NetSendTasks &) = delete;
    NetSendTasks &operator=(const NetSendTasks &) = delete;

    // Starts the task and returns it at once when race has an active link;
    // otherwise does nothing and returns a finished future.
    QFuture<void> send(RunningRace *race, std::function<QString()> build, std::function<void(const QString &)> deliver);
    void waitForAll();

private:
    QMutex m_mutex;
    QVector<QFuture<void>> m_tasks;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
