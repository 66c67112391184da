#pragma once
// The SQLite handle under a QtSql connection, and what it answers without a
// statement.

struct sqlite3;
class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// Null when the connection is not open or not SQLite's.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
// The rows changed by the connection's last INSERT, UPDATE or DELETE, not
// counting those of its triggers and cascades: SQLite's changes(), without
// running "SELECT changes()". -1 when the connection is not SQLite's.
long long lastStatementChanges(const QSqlDatabase &db);
// Whether the connection is inside a transaction; true for a connection that
// is not SQLite's, whose state cannot be asked.
bool inTransaction(const QSqlDatabase &db);

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
