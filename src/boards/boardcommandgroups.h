#pragma once
// The two board groups' command queues: each group's queue with its
// execution mutex and bib lock, the executor thread that runs the group once
// its hold ends or is released, and the display timer (software timer 0 or
// 1 unless set) that counts the hold. What a group runs is the board's.
//
// Lock order: group 0's execution mutex before group 1's, an execution mutex
// before its queue's mutex.
//
// Thread rules: any thread; start and stop on the board's thread.

#include "boards/displayboardcommand.h"
#include "boards/displayboardqueue.h"

#include <QMutex>

#include <boost/optional.hpp>

#include <array>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CommandExecutor;
class TimerSoftware;

class BoardCommandGroups
{
public:
    static constexpr int COUNT = 2;

    // While its bib is set, a group takes only commands of that bib and run.
    struct LockRecord
    {
        boost::optional<uint> bib;
        int run = 0;
        int logicalChannel = DisplayboardCommand::NO_LOGICAL_CHANNEL;
    };

    struct Group
    {
        // The execution mutex: held for a whole execution run and by every
        // change of the queue, current command or lock from outside.
        QMutex mutex{QMutex::Recursive};
        DisplayboardQueue queue;
        // Under mutex.
        LockRecord lock;
    };

    // The group's timer when none was set; null: the group never holds.
    using DefaultTimer = std::function<TimerSoftware *(int group)>;
    explicit BoardCommandGroups(DefaultTimer defaultTimer);
    // Stops the executors.
    ~BoardCommandGroups();

    static bool isGroup(int group) { return group >= 0 && group < COUNT; }
    // group 0 or 1.
    Group &group(int group) { return m_groups.at(static_cast<std::size_t>(group)); }

    // One executor per group, each running run with its group when woken;
    // run must not throw.
    void startExecutors(const std::function<void(int group)> &run);
    // Waits until every executor has ended.
    void stopExecutors();
    // The group's hold ended or was released: its executor runs the queue.
    void wake(int group);

    // The display timers; the default ones unless set.
    void useDisplayTimers(TimerSoftware *group0, TimerSoftware *group1);
    TimerSoftware *displayTimer(int group) const;
    // Starts a hold of count 10 ms counts.
    void hold(int group, unsigned count);
    // True while the group's display timer counts a hold.
    bool isHolding(int group) const;
    // Ends the group's hold at once; the executor goes on with the queue.
    void release(int group);

    // Under the group's execution mutex.
    bool isQueueEmpty(int group);
    void clearQueue(int group);

private:
    const DefaultTimer m_defaultTimer;
    std::array<Group, COUNT> m_groups;
    std::array<CommandExecutor *, COUNT> m_executors{};
    std::array<TimerSoftware *, COUNT> m_displayTimers{};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
