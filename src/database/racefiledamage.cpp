/*
 * Runs one of two SQLite checks and turns its first row into an empty string or a translated
 * reason.
 */
#include "racefiledamage.h"

#include <QObject>
#include <QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// A fileBytes of exactly 64 << 20 = 67108864 already takes the quick check.
QString damageOf(const QSqlDatabase &db, qint64 fileBytes)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The first finding is enough to refuse the file.
    const QString check = fileBytes < LARGE_FILE_BYTES ? QStringLiteral("PRAGMA integrity_check(1)")
                                                       : QStringLiteral("PRAGMA quick_check(1)");
    // Damage can keep the check itself from running, so an SQL error also refuses the file.
    if (!query.exec(check))
        return QObject::tr("the file is damaged: %1").arg(query.lastError().text());
    // No row leaves verdict empty, which is not "ok" and so refuses too.
    const QString verdict = query.next() ? query.value(0).toString() : QString();
    if (verdict == QLatin1String("ok"))
        return QString();
    return QObject::tr("the file is damaged: %1").arg(verdict.isEmpty() ? QObject::tr("no answer to the check") : verdict);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
