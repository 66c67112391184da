#pragma once
// Writing a database file's log back into the file (a checkpoint) on a
// thread of its own, so that no committing thread pays for it.
//
// SQLite checkpoints in the commit that takes the log to 1,000 pages: that
// commit copies the pages into the file and syncs it twice. On the finish
// line this was a stall of a few milliseconds every few dozen finishes. Here
// such a commit only asks the checkpoint thread, which checkpoints the file
// without waiting for any reader or writer (PASSIVE), on a short-lived
// connection of its own.
//
// SQLite starts the log again from its beginning only once a checkpoint has
// caught up with its end, which a checkpoint beside writers that never pause
// does not. So a commit that finds the log at 16,000 pages still checkpoints
// by itself, as SQLite would, once the checkpoint thread's running one has
// ended, and the log stays bounded.
//
// The same hook after each commit tells the row changes (rowchanges.h) of
// the committed transaction.
//
// Thread rules: every function may be called from any thread.

class QSqlDatabase;
class QString;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// Hands the checkpoints of this connection's commits to the checkpoint
// thread; the connection counts among the file's users until it leaves.
// Returns the file's name as SQLite knows it, the key for
// leaveBackgroundCheckpoints; empty for a connection that is not SQLite's.
QString checkpointInBackground(const QSqlDatabase &db);
// To be called before such a connection closes; nothing for an empty file
// name (a connection that left none). The file's last user drops
// the checkpoints asked for it and waits for the one running; its requests
// are then ignored until checkpointInBackground names it again. So the last
// close still writes the whole log back and removes it, and no connection
// of the checkpoint thread keeps a closed file open.
void leaveBackgroundCheckpoints(const QString &file);
// How many checkpoints the checkpoint thread has run in this process.
unsigned long long backgroundCheckpoints();

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
