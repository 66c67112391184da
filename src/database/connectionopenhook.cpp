#include "connectionopenhook.h"

#include "orm/query.h"

#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

void prepareConnection(QSqlDatabase &db)
{
    for (const QString &sql : {QStringLiteral("PRAGMA trusted_schema = OFF;"), QStringLiteral("PRAGMA foreign_keys = ON;"),
                               QStringLiteral("PRAGMA journal_mode = WAL;"), QStringLiteral("PRAGMA synchronous = NORMAL;"),
                               // A statement's own journal spilt into a temporary file once it
                               // passed 64 KiB: an event's store with its change-log rows did, now
                               // and then, and opening the file cost a timing input a millisecond.
                               QStringLiteral("PRAGMA temp_store = MEMORY;")}) {
        Orm::Query query(sql);
        query.exec(db);
    }
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
