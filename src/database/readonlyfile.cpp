#include "readonlyfile.h"

#include "connectionname.h"
#include "databasefiles.h"
#include "orm/finalclose.h"
#include "orm/sqlerror.h"
#include "racefiledamage.h"
#include "schemaupgrades.h"
#include "schemaversion.h"

#include <QFileInfo>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// A live read-only look at a file in the write-ahead log makes its "-wal" and
// "-shm", and cannot remove them again. Without a companion the main file
// holds everything, so a snapshot sees the same; a companion that an unclean
// stop left holds rows that only a live look sees.
ReadOnlyView readingView(const QString &path)
{
    return anyCompanionExists(path) ? ReadOnlyView::Live : ReadOnlyView::Snapshot;
}

QString readOnlyUri(const QString &path, ReadOnlyView view)
{
    // A file URL percent-encodes what SQLite would read as the URI's query.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mode"), QStringLiteral("ro"));
    if (view == ReadOnlyView::Snapshot)
        query.addQueryItem(QStringLiteral("immutable"), QStringLiteral("1"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString openReadOnly(QSqlDatabase &db, const QString &path, ReadOnlyView view)
{
    if (!QFileInfo(path).isFile())
        return QObject::tr("no such file");
    // A snapshot of a file whose last close is under way would miss the rows
    // still in its log.
    Orm::waitForFinalClose(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    db.setDatabaseName(readOnlyUri(path, view));
    if (!db.open()) {
        const QString error = db.lastError().text();
        db.close();
        return error;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA trusted_schema = OFF"))) {
        const QString error = query.lastError().text();
        query.finish();
        db.close();
        return error;
    }
    return QString();
}

namespace {

// probeRaceFile, with the version looked at only when asked.
QString lookBeforeWriting(const QString &path, bool version)
{
    const QFileInfo file(path);
    // Opened for writing, SQLite would take it for reading only and still
    // make the log's companions beside it.
    if (file.isFile() && !file.isWritable())
        return QObject::tr("the file is read-only");
    const QString name = uniqueConnectionName(QStringLiteral("RaceFileProbe"));
    QString refusal;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        refusal = openReadOnly(db, path, readingView(path));
        if (refusal.isEmpty() && version) {
            try {
                const QVersionNumber found = readSchemaVersion(db);
                refusal = found.isNull() ? QObject::tr("it holds no race database") : newerSchemaRefusal(found);
            } catch (const Orm::SqlError &e) {
                refusal = e.get().text();
            }
        }
        if (refusal.isEmpty())
            refusal = damageOf(db, file.size());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return refusal;
}

} // namespace

QString probeRaceFile(const QString &path)
{
    return lookBeforeWriting(path, true);
}

QString refusalForWriting(const QString &path)
{
    return lookBeforeWriting(path, false);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
