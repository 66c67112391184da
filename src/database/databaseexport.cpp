#include "databaseexport.h"

#include "applicationproperty.h"
#include "databasefiles.h"
#include "databaselogging.h"
#include "databasemaintenance.h"
#include "dbvalidation.h"
#include "filecopy.h"
#include "orm/database.h"
#include "orm/query.h"
#include "orm/sqlerror.h"
#include "poolwait.h"

#include <QFileInfo>
#include <QObject>
#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

qint64 logSize(const QString &databasePath)
{
    const QFileInfo log(databasePath + QStringLiteral("-wal"));
    return log.exists() ? log.size() : 0;
}

// On a pool thread, with that thread's connection to the open race.
bool checkpointAndCopy(const QString &source, const QString &destination, QString &error)
{
    try {
        QSqlDatabase db = Orm::Database::instance().database();
        Orm::Query checkpoint(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        checkpoint.exec(db);
        // busy, frames in the log, frames written back
        if (checkpoint.value(0, 0).toInt() != 0 || checkpoint.value(0, 1).toInt() != checkpoint.value(0, 2).toInt()) {
            error = QObject::tr("The race database is busy: its log could not be written back into the file");
            return false;
        }
    } catch (const Orm::SqlError &e) {
        error = QStringLiteral("SQL error flush: ") + e.get().text();
        return false;
    }
    // A log left next to an older file of that name would be replayed into the copy.
    if (!removeDatabaseFiles(destination)) {
        error = QObject::tr("Cannot replace %1").arg(destination);
        return false;
    }
    if (!copyFileNow(source, destination)) {
        error = QObject::tr("Cannot copy %1 to %2").arg(source, destination);
        return false;
    }
    // The file changes only when its log is written back; with the log still
    // empty, nothing reached the file during the copy.
    if (logSize(source) != 0) {
        error = QObject::tr("The race database changed during the copy");
        return false;
    }
    return true;
}

bool fail(const QString &destination, const QString &reason, QString *error)
{
    qCCritical(lcDatabase, "Export to %s failed: %s", qUtf8Printable(destination), qUtf8Printable(reason));
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool exportRaceDatabase(const QString &destination, QString *error)
{
    const QString source = applicationProperty("DATABASE_NAME").toString();
    if (source.isEmpty())
        return fail(destination, QObject::tr("No race database is open"), error);
    if (destination.isEmpty() || isSameFile(source, destination))
        return fail(destination, QObject::tr("The export must go to another file"), error);

    // Compacting first: its pages then reach the file with the checkpoint.
    vacuum();
    QString reason;
    if (!runOnPoolProcessingEvents([&] { return checkpointAndCopy(source, destination, reason); })) {
        removeDatabaseFiles(destination);
        return fail(destination, reason, error);
    }

    UI::DBValidation validation;
    if (!validation.signDatabase(destination)) {
        removeDatabaseFiles(destination);
        return fail(destination, validation.errorString(), error);
    }
    return true;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
