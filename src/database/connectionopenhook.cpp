#include "connectionopenhook.h"

#include "orm/query.h"

#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

void prepareConnection(QSqlDatabase &db)
{
    for (const QString &sql : {QStringLiteral("PRAGMA trusted_schema = OFF;"), QStringLiteral("PRAGMA foreign_keys = ON;"),
                               QStringLiteral("PRAGMA journal_mode = WAL;"), QStringLiteral("PRAGMA synchronous = NORMAL;")}) {
        Orm::Query query(sql);
        query.exec(db);
    }
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
