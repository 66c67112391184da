/*
 * Runs link messages on the global thread pool and keeps their futures so that the owner can wait
 * for them. send starts one pool task per message, while sendList fills a single waiting slot that
 * one sender task, sendLists, empties copy by copy. m_mutex guards the futures, the slot and the
 * sending flag, and is released while a copy is built and delivered.
 */
#include "models/netsendtasks.h"

#include "app/descriptorlimit.h"
#include "race/racelogging.h"
#include "race/raceparts.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// An empty function while race has no active link.
std::function<void()> linkTask(RunningRace *race, std::function<QString()> build,
                               std::function<void(const QString &)> deliver, const QString &list = QString())
{
    if (!race)
        return {};
    return RaceParts::installed().netMessageTask(*race, std::move(build), std::move(deliver), list);
}

} // namespace

bool NetSendTasks::roomForAThread(const QString &what)
{
    // Qt ends the process when a new pool thread cannot make its wake-up
    // descriptor: the send is left out instead.
    const bool room = DescriptorLimit::spare(DescriptorLimit::FOR_A_THREAD);
    // The exchange lets one thread log the refusal; later refusals stay silent until a call finds
    // room and clears the flag.
    if (!room && !m_refusalLogged.exchange(true))
        qCWarning(lcRace).noquote() << "The PC-to-PC link leaves" << what
                                    << "unsent: no descriptor is free for a thread";
    if (room)
        m_refusalLogged = false;
    return room;
}

NetSendTasks::~NetSendTasks()
{
    waitForAll();
}

QFuture<void> NetSendTasks::send(RunningRace *race, std::function<QString()> build,
                                 std::function<void(const QString &)> deliver)
{
    std::function<void()> message = linkTask(race, std::move(build), std::move(deliver));
    if (!message || !roomForAThread(QStringLiteral("a message")))
        return QFuture<void>();
    QFuture<void> task = QtConcurrent::run(std::move(message));
    QMutexLocker locker(&m_mutex);
    keep(task);
    return task;
}

QFuture<void> NetSendTasks::sendList(RunningRace *race, const QString &list, std::function<QString()> build,
                                     std::function<void(const QString &)> deliver)
{
    std::function<void()> task = linkTask(race, std::move(build), std::move(deliver), list);
    if (!task)
        return QFuture<void>();
    QMutexLocker locker(&m_mutex);
    // A running sender picks the copy up on its own thread, so a descriptor is needed only when a
    // new sender must start.
    if (!m_isSendingLists && !roomForAThread(QStringLiteral("a copy of \"%1\"").arg(list)))
        return QFuture<void>();
    // Overwrites a copy still waiting: with A being sent and B in the slot, a request for C drops
    // B, and C goes out after A.
    m_nextList = std::move(task);
    if (!m_isSendingLists) {
        m_isSendingLists = true;
        // Started under the lock, so sendLists cannot take the slot or clear the flag before
        // m_listSender is set and kept.
        m_listSender = QtConcurrent::run([this] { sendLists(); });
        keep(m_listSender);
    }
    return m_listSender;
}

void NetSendTasks::sendLists()
{
    for (;;) {
        std::function<void()> task;
        {
            QMutexLocker locker(&m_mutex);
            if (!m_nextList) {
                // Cleared under the same lock that found the slot empty; otherwise a request
                // arriving in between would count on this sender and its copy would stay unsent.
                m_isSendingLists = false;
                return;
            }
            std::swap(task, m_nextList);
        }
        task();
    }
}

void NetSendTasks::keep(const QFuture<void> &task)
{
    // The caller holds m_mutex. Dropping finished futures keeps the list from growing with each
    // message.
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), [](const QFuture<void> &done) { return done.isFinished(); }),
                  m_tasks.end());
    m_tasks.append(task);
}

void NetSendTasks::waitForAll()
{
    // Unlocked while waiting: the list sender takes the lock between copies.
    for (;;) {
        QVector<QFuture<void>> tasks;
        {
            QMutexLocker locker(&m_mutex);
            // Another pass follows each wait, since tasks may have been added meanwhile; an empty
            // list ends the loop.
            tasks.swap(m_tasks);
        }
        if (tasks.isEmpty())
            return;
        for (QFuture<void> &task : tasks)
            task.waitForFinished();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
