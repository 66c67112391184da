#pragma once
// Waits for a pool task while the calling thread goes on serving its
// events, so a user interface stays alive and a task that hands its work
// over through that thread with a blocking call still ends; the task's end
// wakes the wait at once, where a poll would sleep out its step each round.
// Re-entrant events are handled during the wait: the caller must not hold a
// lock.

#include <QFuture>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Runs job on the global thread pool and returns its result once it has
// finished. Without an application object it simply blocks.
bool runOnPoolProcessingEvents(const std::function<bool()> &job);

// Waits for task to end, serving the thread's events meanwhile; returns at
// once for a task that has ended (or a future of none). Called on a thread
// with an event loop.
void waitServingEvents(const QFuture<void> &task);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
