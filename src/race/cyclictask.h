#pragma once
// One task thread of the cyclic scheduler ("CyclicTask n"): it sleeps until
// the 10 ms tick wakes it, then runs the callback of its slot with the slot
// number, holding the slot's run lock.
//
// A wake is level-free: one that comes while the callback of the same
// allocation still runs is dropped, so a callback slower than its period
// skips periods instead of queueing them. Any other wake is kept until the
// task takes it, however late its thread comes: a wake for a new allocation
// of the slot, or one given after the callback returned. A callback runs only
// for the allocation that the wake was for: once its event is stopped, a wake
// already given runs nothing.
//
// Thread rules: the handler creates the task and its thread and stops them;
// process runs on the task's thread until quit; quitHandler may run on any
// thread (quit is connected directly).

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicTask : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(unsigned)>;

    // What the handler and the task of one slot share. The handler outlives
    // the task. Standard mutexes and conditions, so that a thread-sanitizer
    // build sees their ordering without an instrumented Qt.
    struct Link
    {
        // The wake: woken, wakeGeneration and runningGeneration are guarded
        // by wakeMutex.
        std::condition_variable wakeCondition;
        std::mutex wakeMutex;
        bool woken = false;
        quint64 wakeGeneration = 0;
        // The allocation whose callback the task runs now; 0: none.
        quint64 runningGeneration = 0;
        // Held while a callback runs.
        std::mutex runMutex;

        // The callback of the slot's current allocation (generation; 0: none).
        void bind(quint64 generation, std::shared_ptr<const Callback> callback);
        void unbind();
        std::shared_ptr<const Callback> callbackOf(quint64 generation) const;
        // Wakes the task for the allocation generation (not while that
        // allocation's callback runs).
        void wake(quint64 generation);

    private:
        mutable std::mutex m_bindingMutex;
        quint64 m_generation = 0;
        std::shared_ptr<const Callback> m_callback;
    };

    CyclicTask(unsigned number, Link &link, QObject *parent = nullptr);

    unsigned number() const { return m_number; }
    // True on the thread of any cyclic task (inside a callback).
    static bool isCyclicTaskThread();

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

private:
    void runCallback(quint64 generation);

    const unsigned m_number;
    Link &m_link;
    std::atomic<bool> m_quit{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
