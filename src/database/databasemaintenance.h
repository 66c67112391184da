#pragma once
// Maintenance of the open race database before it is copied (export). Both
// run their statement on a thread of the global pool, on that thread's own
// connection, while the calling thread processes its events. A failure is
// logged at critical level and otherwise ignored: they never throw for it.

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Writes the write-ahead log back into the database file.
void flush();
// Rebuilds the database file.
void vacuum();

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
