/*
 * Brackets a job between opening and removing a database connection, and passes on whatever the
 * job throws once the name is unregistered.
 */
#include "ownconnection.h"

#include "connectionname.h"
#include "connectionopenhook.h"
#include "orm/sqlerror.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

void onOwnConnection(const QString &base, const QString &path, const std::function<void(QSqlDatabase &)> &work)
{
    const QString name = uniqueConnectionName(base);
    try {
        // The handle lives inside the try block so that it is gone before removeDatabase on both
        // ways out; work must not keep a copy of it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw Orm::SqlError(db.lastError());
        prepareConnection(db);
        work(db);
        db.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
