#pragma once
// Joins the writes of one commit to a database's log (its "-wal" file) into
// one system call. SQLite writes every page of a commit to the log in two
// calls, the frame's header and then the page, and on a virtual machine a
// call costs more than copying the page.
//
// The layer is a SQLite file system over the default one. A log's writes
// wait in a buffer while they follow each other; the buffer goes to the file
// as soon as the page of a commit's last frame is in it, so a commit is in
// the file before SQLite makes it visible to other connections, and its
// failure is the commit's. Any other use of the log (a read, a sync, its
// size, a truncation, a write elsewhere, its close) writes the buffer first.

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// Makes the layer SQLite's default file system. Connections opened before
// keep theirs. Idempotent.
void installLogWriteBuffer();

// The system calls that wrote log buffers, in the process.
unsigned long long logBufferWrites();

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
