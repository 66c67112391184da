#pragma once

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Prepares every new connection to the race database: foreign keys on,
// write-ahead log, normal synchronisation. The first failing statement throws
// Orm::SqlError out of the call that opened the connection.
void prepareConnection(QSqlDatabase &db);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
