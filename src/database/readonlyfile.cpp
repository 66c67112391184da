#include "readonlyfile.h"

#include "connectionname.h"
#include "databasefiles.h"
#include "orm/finalclose.h"
#include "orm/sqlerror.h"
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

namespace {

// A live read-only look at a file in the write-ahead log makes its "-wal" and
// "-shm", and cannot remove them again. Without a companion the main file
// holds everything, so a snapshot sees the same; a companion that an unclean
// stop left holds rows that only a live look sees.
ReadOnlyView probeView(const QString &path)
{
    return anyCompanionExists(path) ? ReadOnlyView::Live : ReadOnlyView::Snapshot;
}

} // namespace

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

QString probeRaceFile(const QString &path)
{
    const QString name = uniqueConnectionName(QStringLiteral("RaceFileProbe"));
    QString refusal;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        refusal = openReadOnly(db, path, probeView(path));
        if (refusal.isEmpty()) {
            try {
                const QVersionNumber version = readSchemaVersion(db);
                refusal = version.isNull() ? QObject::tr("it holds no race database") : newerSchemaRefusal(version);
            } catch (const Orm::SqlError &e) {
                refusal = e.get().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return refusal;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
