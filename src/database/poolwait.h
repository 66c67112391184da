#pragma once
// Runs a job off the calling thread and waits for it while the calling
// thread goes on processing its events, so a user interface stays alive.
// Re-entrant events are handled during the wait: the caller must not hold a
// lock. Private to the database files for now.

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Runs job on the global thread pool and returns its result once it has
// finished. Without an application object it simply blocks.
bool runOnPoolProcessingEvents(const std::function<bool()> &job);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
