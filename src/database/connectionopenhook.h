#pragma once

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Prepares every new connection to the race database: no function with side
// effects from the file's own schema (trusted_schema off), foreign keys on,
// write-ahead log, normal synchronisation. The first failing statement throws
// Orm::SqlError out of the call that opened the connection.
void prepareConnection(QSqlDatabase &db);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
