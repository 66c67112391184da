#pragma once
// The content of a new race file, made once per process and copied into each
// new file.
//
// Building a file statement by statement (the script, then the upgrade steps,
// whose every ALTER TABLE makes SQLite parse the whole schema again) was most
// of what opening a new race cost, in the operator's wait and in every test
// that makes a race. The template is built that way once, in memory, on a
// connection of its own with the race pool's connection hook, and kept as
// SQLite's image of it; a new file gets its pages through SQLite's backup.
// So a copy holds the same schema text, rows, user version, page size,
// auto-vacuum and encoding as a file built the long way (its journal mode is
// the destination's own: the pool's write-ahead log). What the long way makes
// anew for each file, the ids of the version rows that the upgrade steps add,
// is made anew for each copy.
//
// Thread rules: any thread, for a connection of its own; the first call
// builds the template under a lock, the others wait for it.

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Copies the template into db, a database without tables and outside a
// transaction, then gives the copy its own version-row ids. Throws
// WenloException or Orm::SqlError (also when the template cannot be built;
// the next call tries again).
void copyRaceFileTemplate(QSqlDatabase &db);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
