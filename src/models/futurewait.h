#pragma once
// Waiting for a list model's pool task to end while the waiting thread's
// events are served (the task may hand its rows over through that thread
// with a blocking call): the task's end wakes the wait at once, where a poll
// slept out its step each round.
//
// Thread rules: called on a thread with an event loop (the GUI thread in
// practice), holding no lock; it blocks until the task has ended.

#include <QFuture>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Returns at once for a task that has ended (or a future of none).
void waitServingEvents(const QFuture<void> &task);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
