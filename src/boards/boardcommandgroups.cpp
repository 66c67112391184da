/*
 * Keeps two command groups running, each with its own queue and worker thread. Starting creates
 * one executor per group, a wake sets it to work through the supplied callback, and a timer looked
 * up per group measures the hold between runs. Stopping joins the threads and empties the slots
 * that wake and start both check.
 */
#include "boards/boardcommandgroups.h"

#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/commandexecutor.h"

#include <QMutexLocker>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

BoardCommandGroups::BoardCommandGroups(DefaultTimer defaultTimer)
    : m_defaultTimer(std::move(defaultTimer))
{
}

BoardCommandGroups::~BoardCommandGroups()
{
    stopExecutors();
}

void BoardCommandGroups::startExecutors(const std::function<void(int group)> &run)
{
    for (int index = 0; index < COUNT; ++index) {
        // A filled slot is kept, so a repeated start creates no second thread for a group.
        if (m_executors.at(std::size_t(index)))
            continue;
        // The lambda copies run, so the caller's function object need not outlive this call.
        auto *executor = Utils::createWorker<CommandExecutor>(QStringLiteral("ExecuteCommandsByThread%1").arg(index),
                                                              index, [run, index] { run(index); });
        m_executors.at(std::size_t(index)) = executor;
        executor->thread()->start();
    }
}

void BoardCommandGroups::stopExecutors()
{
    // No event is processed here: the executors need none to end.
    for (CommandExecutor *&executor : m_executors) {
        if (!executor)
            continue;
        QThread *thread = executor->thread();
        executor->quitHandler();
        // The thread must have finished before the executor it runs is deleted.
        thread->wait();
        delete executor;
        delete thread;
        // The null makes later wakes do nothing and lets startExecutors fill the slot again.
        executor = nullptr;
    }
}

void BoardCommandGroups::wake(int group)
{
    if (!isGroup(group))
        return;
    if (CommandExecutor *executor = m_executors.at(std::size_t(group)))
        executor->wake();
}

void BoardCommandGroups::useDisplayTimers(TimerSoftware *group0, TimerSoftware *group1)
{
    m_displayTimers = {group0, group1};
}

TimerSoftware *BoardCommandGroups::displayTimer(int group) const
{
    // A timer that was set wins; passing null to useDisplayTimers brings that group's default
    // back.
    if (TimerSoftware *timer = m_displayTimers.at(std::size_t(group)))
        return timer;
    return m_defaultTimer ? m_defaultTimer(group) : nullptr;
}

void BoardCommandGroups::hold(int group, unsigned count)
{
    if (TimerSoftware *timer = displayTimer(group))
        timer->counter() = count;
}

bool BoardCommandGroups::isHolding(int group) const
{
    const TimerSoftware *timer = displayTimer(group);
    if (!timer)
        return false;
    const unsigned count = timer->counter();
    // A count of 5 is a hold; 0 and IDLE_VALUE are not, so hold(group, 0) leaves the group not
    // holding.
    return count != 0 && count != TimerSoftware::IDLE_VALUE;
}

void BoardCommandGroups::release(int group)
{
    if (TimerSoftware *timer = displayTimer(group))
        timer->stop();
    // Runs even for a group without a timer, and after the stop so that the hold is over first.
    wake(group);
}

bool BoardCommandGroups::isQueueEmpty(int group)
{
    Group &target = this->group(group);
    // The mutex is recursive, so a thread already holding it can call this without deadlock.
    QMutexLocker locker(&target.mutex);
    return target.queue.isEmpty();
}

void BoardCommandGroups::clearQueue(int group)
{
    Group &target = this->group(group);
    QMutexLocker locker(&target.mutex);
    target.queue.clear();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
