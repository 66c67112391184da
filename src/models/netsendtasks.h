#pragma once
// The sends of a race list to the PC-to-PC link: while the open race's link
// is active, each send builds its text on the global thread pool through the
// link's message tasks (RaceParts::netMessageTask) and hands it on (the list's
// netDataReady, then the link). A copy of the whole list is sent one at a
// time: a request that has not started when a newer one comes gives way to
// it, as the newer carries the fresher data, and the copies leave in the
// order they were asked for. The owner calls waitForAll in its destructor,
// before the objects the tasks read go.
//
// Thread rules: send, sendList and waitForAll from any thread; build and
// deliver run on a pool thread.

#include <QFuture>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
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
    // otherwise (or without a descriptor for a thread) does nothing and
    // returns a finished future.
    QFuture<void> send(RunningRace *race, std::function<QString()> build, std::function<void(const QString &)> deliver);
    // As send, for a copy of the whole list named list ("Events"); the
    // future ends once this copy, or a newer one, has been delivered.
    QFuture<void> sendList(RunningRace *race, const QString &list, std::function<QString()> build,
                           std::function<void(const QString &)> deliver);
    void waitForAll();

private:
    // True when a pool thread could start; else logs what is left unsent.
    bool roomForAThread(const QString &what);
    void keep(const QFuture<void> &task);
    // Runs the requested list copies until none is waiting; on a pool thread.
    void sendLists();

    QMutex m_mutex;
    QVector<QFuture<void>> m_tasks;
    // The newest list copy not yet started, and the task that sends them.
    std::function<void()> m_nextList;
    QFuture<void> m_listSender;
    bool m_isSendingLists = false;
    std::atomic<bool> m_refusalLogged{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
