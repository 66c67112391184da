#pragma once
// Stand-in until the displayboard drivers land: the board of the open race as
// far as the cyclic tick needs it, its command groups 0 and 1 with the lock
// and condition their executors wait on. Nothing is queued yet, so both
// groups are always idle.
//
// Thread rules: any thread; a group's condition is waited on and woken with
// its mutex.

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningDisplayboard : public QObject
{
    Q_OBJECT
public:
    static constexpr int COMMAND_GROUPS = 2;

    struct CommandGroup
    {
        QMutex mutex;
        QWaitCondition condition;
    };

    explicit RunningDisplayboard(QObject *parent = nullptr) : QObject(parent) {}

    // group 0 or 1.
    CommandGroup &commandGroup(int group) { return m_commandGroups.at(static_cast<std::size_t>(group)); }
    // Wakes every executor waiting on the group.
    void wakeCommandGroup(int group)
    {
        CommandGroup &target = commandGroup(group);
        QMutexLocker locker(&target.mutex);
        target.condition.wakeAll();
    }
    // True when no command of the group is pending.
    bool isCommandGroupIdle(int group) const { return true; }

private:
    std::array<CommandGroup, COMMAND_GROUPS> m_commandGroups;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
