#pragma once
// How a connection waits for a race file another connection holds locked.

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// Retries a locked file every 25 µs for its first millisecond, every 100 µs
// until 20 ms, then every millisecond, and gives up (SQLITE_BUSY) after
// timeoutMs. SQLite's own wait sleeps 1, 2, 5, 10 ms... between tries, so a
// writer that meets another's short transaction would wait several times as
// long as the lock lasted. A thread that waits once sleeps with a timer slack
// of 1 µs from then on.
// Does nothing on a connection that is not SQLite's.
void installBusyWait(const QSqlDatabase &db, int timeoutMs);
// How many such waits have begun in this process: who must know that a
// writer is waiting for the file can watch it rise.
unsigned long long busyWaitsBegun();

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
