/*
 * Takes the native handle out of the QtSql driver and puts SQLite's own questions to it, with a
 * fallback answer when there is none.
 */
#include "orm/sqlitehandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so its data is the address of a sqlite3 pointer.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

long long lastStatementChanges(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    return connection ? sqlite3_changes64(connection) : -1;
}

bool inTransaction(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    // BEGIN switches autocommit off until the transaction ends, so 0 means inside one.
    return !connection || sqlite3_get_autocommit(connection) == 0;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
