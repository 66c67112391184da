/*
 * Fills a new race file by copying the pages of a template database built once in memory.
 * copyRaceFileTemplate() gets the template from raceFileTemplate(), which calls build() on first
 * use; copyPages() then loads the kept image into a temporary connection and backs it up over the
 * destination. The backup replaces the whole content, so the ids can be renewed only after it.
 */
#include "racefiletemplate.h"

#include "bootstrapscript.h"
#include "databasepool.h"
#include "dbsession.h"
#include "entities/globalconstants.h"
#include "entities/wenloexception.h"
#include "orm/query.h"
#include "orm/sqlerror.h"
#include "orm/sqlitehandle.h"
#include "ownconnection.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QtSql/QSqlDatabase>

#include <sqlite3.h>

#include <memory>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Exceptions::WenloException;

namespace {

struct RaceFileTemplate
{
    QByteArray image;
    // The version rows' ids that the long way makes for each file.
    QStringList perFileIds;
};

QSet<QString> softwareIds(const QSqlDatabase &db)
{
    Orm::Query query(QStringLiteral("SELECT idSoftware FROM Softwares"));
    query.exec(db);
    QSet<QString> ids;
    for (int row = 0; row < query.rowCount(); ++row)
        ids.insert(query.value(row, 0).toString());
    return ids;
}

RaceFileTemplate build()
{
    RaceFileTemplate result;
    onOwnConnection(QStringLiteral("RaceFileTemplate"), QStringLiteral(":memory:"), [&result](QSqlDatabase &db) {
        BootstrapScript::run(db, DEFAULT_DATABASE_SCRIPT);
        // The ids are taken before and after completeRaceFile: those that appear only afterwards
        // are the ones each copy has to renew, while the script's own stay the same in every file.
        const QSet<QString> scriptIds = softwareIds(db);
        completeRaceFile(db, QStringLiteral("(new race file template)"));
        for (const QString &id : softwareIds(db)) {
            if (!scriptIds.contains(id))
                result.perFileIds.append(id);
        }
        sqlite3_int64 size = 0;
        // Without flags SQLite returns a copy in memory it allocated, so the bytes have to go back
        // through sqlite3_free; QByteArray holds its own copy by then.
        unsigned char *bytes = sqlite3_serialize(Orm::sqliteHandle(db), "main", &size, 0);
        if (!bytes)
            throw WenloException(QObject::tr("The new race file template cannot be kept in memory"));
        result.image = QByteArray(reinterpret_cast<const char *>(bytes), int(size));
        sqlite3_free(bytes);
    });
    return result;
}

const RaceFileTemplate &raceFileTemplate()
{
    static std::mutex mutex;
    static std::unique_ptr<const RaceFileTemplate> made;
    const std::lock_guard<std::mutex> lock(mutex);
    // made is set only when build() has returned, so an exception leaves it empty and releases the
    // lock.
    if (!made)
        made = std::make_unique<const RaceFileTemplate>(build());
    return *made;
}

struct ConnectionCloser
{
    void operator()(sqlite3 *connection) const { sqlite3_close_v2(connection); }
};

[[noreturn]] void failCopy(const char *reason)
{
    throw WenloException(QObject::tr("The new race file cannot be made: %1").arg(QString::fromUtf8(reason)));
}

// The template's pages into destination, through a read-only connection of
// its own on the kept image.
void copyPages(const RaceFileTemplate &source, sqlite3 *destination)
{
    sqlite3 *opened = nullptr;
    const int openResult = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle gets its owner before the result is looked at, because SQLite may hand one back
    // even when opening fails.
    const std::unique_ptr<sqlite3, ConnectionCloser> image(opened);
    if (openResult != SQLITE_OK)
        failCopy(sqlite3_errstr(openResult));
    // Read-only and not freed on close: the image is shared by every copy.
    auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(source.image.constData()));
    const sqlite3_int64 size = source.image.size();
    const int loadResult = sqlite3_deserialize(image.get(), "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY);
    if (loadResult != SQLITE_OK)
        failCopy(sqlite3_errmsg(image.get()));

    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", image.get(), "main");
    if (!backup)
        failCopy(sqlite3_errmsg(destination));
    // -1 copies all pages in one step, and success is SQLITE_DONE, not SQLITE_OK. The backup is
    // finished before either result is tested, so no failure leaves it open.
    const int stepResult = sqlite3_backup_step(backup, -1);
    const int finishResult = sqlite3_backup_finish(backup);
    if (stepResult != SQLITE_DONE)
        failCopy(sqlite3_errstr(stepResult));
    if (finishResult != SQLITE_OK)
        failCopy(sqlite3_errmsg(destination));
}

} // namespace

void copyRaceFileTemplate(QSqlDatabase &db)
{
    const RaceFileTemplate &source = raceFileTemplate();
    sqlite3 *destination = Orm::sqliteHandle(db);
    if (!destination)
        failCopy("not an open SQLite connection");
    copyPages(source, destination);

    DbSession session(db);
    Orm::Query renew(QStringLiteral("UPDATE Softwares SET idSoftware = :fresh WHERE idSoftware = :kept"));
    // One statement serves every id: each round binds a fresh UUID and the template's id, which
    // the copied row still carries.
    for (const QString &id : source.perFileIds) {
        renew.bind(QStringLiteral(":fresh"), QUuid::createUuid().toString(QUuid::WithoutBraces))
            .bind(QStringLiteral(":kept"), id);
        session.callQuery(renew);
    }
    session.commit();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
