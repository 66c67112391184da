/*
 * Runs single maintenance statements on a pool thread and turns an Orm::SqlError into a log line,
 * so callers get no result to test.
 */
#include "databasemaintenance.h"

#include "databaselogging.h"
#include "orm/database.h"
#include "orm/query.h"
#include "orm/sqlerror.h"
#include "poolwait.h"

#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

// failurePrefix is captured as a bare pointer, so it must outlive the task; both callers pass
// literals.
void runOnPool(const QString &sql, const char *failurePrefix)
{
    runOnPoolProcessingEvents([sql, failurePrefix] {
        try {
            // The pool thread's connection stays open until closeAllDatabases.
            QSqlDatabase db = Orm::Database::instance().database();
            Orm::Query query(sql);
            query.exec(db);
            return true;
        } catch (const Orm::SqlError &e) {
            qCCritical(lcDatabase, "%s%s\n", failurePrefix, e.get().text().toUtf8().constData());
            return false;
        }
    });
}

} // namespace

void flush()
{
    runOnPool(QStringLiteral("PRAGMA wal_checkpoint(FULL)"), "SQL error flush: ");
}

void vacuum()
{
    // SQLite refuses VACUUM inside a transaction, so the pool thread's connection must have none
    // open.
    runOnPool(QStringLiteral("VACUUM"), "SQL error Vacuum: ");
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
