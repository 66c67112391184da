#pragma once
// A connection of its own, for a job that must not touch the race pool's:
// building a new race file's template or a reference schema in memory, or a
// file built for a comparison.

#include <QString>

#include <functional>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Runs work on a new connection to the SQLite database at path (":memory:"
// for one in memory), prepared as the pool prepares its own
// (prepareConnection), named after base (uniqueConnectionName). The
// connection is closed and removed afterwards, also when work throws. Throws
// Orm::SqlError when it cannot be opened.
void onOwnConnection(const QString &base, const QString &path, const std::function<void(QSqlDatabase &)> &work);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
