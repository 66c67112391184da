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

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>
#include <QtSql/QSqlDatabase>

#include <cstdio>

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
bool checkpointAndCopy(const QString &source, const QString &copy, QString &error)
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
    if (!copyFileNow(source, copy)) {
        error = QObject::tr("Cannot copy %1 to %2").arg(source, copy);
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

// A new, empty file of a name of its own beside destination; empty on failure.
QString reserveFileBeside(const QString &destination)
{
    QTemporaryFile file(destination + QStringLiteral(".part-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

// Puts the finished copy in destination's place in one step: an older file
// there stays whole until then. Its companions go first: a log left next to
// it would be replayed into the new file.
bool replace(const QString &destination, const QString &copy)
{
    for (const QString &companion : databaseFileSet(destination).mid(1)) {
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            return false;
    }
    return std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(destination).constData()) == 0;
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

    // The export is made complete under a name of its own beside the
    // destination and only then takes the destination's place.
    const QString copy = reserveFileBeside(destination);
    if (copy.isEmpty())
        return fail(destination, QObject::tr("Cannot write beside %1").arg(destination), error);

    // Compacting first: its pages then reach the file with the checkpoint.
    vacuum();
    QString reason;
    if (!runOnPoolProcessingEvents([&] { return checkpointAndCopy(source, copy, reason); })) {
        removeDatabaseFiles(copy);
        return fail(destination, reason, error);
    }

    UI::DBValidation validation;
    if (!validation.signDatabase(copy)) {
        removeDatabaseFiles(copy);
        return fail(destination, validation.errorString(), error);
    }
    if (!replace(destination, copy)) {
        removeDatabaseFiles(copy);
        return fail(destination, QObject::tr("Cannot replace %1").arg(destination), error);
    }
    return true;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
