#pragma once
// The SQLite handle under a QtSql connection.

struct sqlite3;
class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// Null when the connection is not open or not SQLite's.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
