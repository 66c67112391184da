#include "racefilewriteprobe.h"

#include "orm/database.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QVariant>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

bool raceFileTakesWrites()
{
    QSqlDatabase db;
    try {
        db = Orm::Database::instance().database();
    } catch (const std::exception &) {
        return false;
    }
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return false;
    // Dravo keeps nothing in the header's user version: the same value is
    // written back, and its commit reaches the disk as any store would. A
    // pragma takes no bound value; this one is an integer read just now.
    const int version = query.value(0).toInt();
    query.finish();
    return query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
