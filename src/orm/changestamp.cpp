/*
 * Takes stamps that a later look compares to tell whether data may have changed: one for the whole
 * file from SQLite's own counters, one for a single table from the version kept in this process.
 * Whatever cannot be read yields the default stamp, which equals nothing, not even itself.
 */
#include "orm/changestamp.h"

#include "orm/rowchanges.h"
#include "orm/sqlitehandle.h"

#include <QSqlDatabase>

#include <sqlite3.h>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

ChangeStamp changeStamp(const QSqlDatabase &db)
{
    ChangeStamp stamp;
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return stamp;
    // Prepared each time: a statement left open would keep QtSql from
    // closing the connection.
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA data_version", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return stamp;
    }
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    const long long version = read ? sqlite3_column_int64(statement, 0) : -1;
    // The column is read before this, since finalizing discards the row.
    sqlite3_finalize(statement);
    if (!read)
        return stamp;
    // Filled only once the read has succeeded, so a failure leaves connection null and the stamp
    // invalid.
    stamp.connection = connection;
    stamp.connectionName = db.connectionName();
    stamp.dataVersion = version;
    stamp.ownChanges = sqlite3_total_changes64(connection);
    return stamp;
}

TableStamp tableStamp(const QSqlDatabase &db, const QString &table)
{
    TableStamp stamp;
    if (inTransaction(db))
        return stamp;
    const long long version = tableVersion(db, table);
    if (version < 0)
        return stamp;
    stamp.connection = sqliteHandle(db);
    stamp.connectionName = db.connectionName();
    stamp.version = version;
    return stamp;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
