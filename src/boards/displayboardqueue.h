#pragma once
// The queue of one board group: shared commands in order, each access under
// the queue's own mutex, which is never held while a layout draws.
//
// Thread rules: any thread; callers that need several accesses to agree hold
// the group's execution mutex around them.

#include "boards/displayboardcommand.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSharedPointer>

#include <deque>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DisplayboardQueue
{
public:
    using Command = QSharedPointer<DisplayboardCommand>;

    int size() const
    {
        QMutexLocker locker(&m_mutex);
        return int(m_commands.size());
    }
    bool isEmpty() const { return size() == 0; }
    // Null outside the queue.
    Command at(int position) const
    {
        QMutexLocker locker(&m_mutex);
        return position >= 0 && position < int(m_commands.size()) ? m_commands.at(std::size_t(position))
                                                                   : Command();
    }
    void queuePush(Command command)
    {
        QMutexLocker locker(&m_mutex);
        m_commands.push_back(std::move(command));
    }
    void pushFront(Command command)
    {
        QMutexLocker locker(&m_mutex);
        m_commands.push_front(std::move(command));
    }
    // Entries 0 to last.
    void removeHead(int last)
    {
        QMutexLocker locker(&m_mutex);
        const auto count = std::min<std::size_t>(std::size_t(last + 1), m_commands.size());
        m_commands.erase(m_commands.begin(), m_commands.begin() + std::ptrdiff_t(count));
    }
    // Every entry that matches, examining them all; the count removed.
    int removeIf(const std::function<bool(const DisplayboardCommand &)> &matches)
    {
        QMutexLocker locker(&m_mutex);
        int removed = 0;
        for (auto it = m_commands.begin(); it != m_commands.end();) {
            if (matches(**it)) {
                it = m_commands.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_commands.clear();
    }

private:
    mutable QMutex m_mutex;
    std::deque<Command> m_commands;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
