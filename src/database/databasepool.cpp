/*
 * Opens, completes and closes the connections to one race file. openPool points the registry at
 * the file, takes the calling thread's connection and hands it to prepareSchema, which fills a
 * file without tables and then lets completeRaceFile check and upgrade it. The registry must be
 * empty at that point, so closeAllDatabases comes before the next openPool.
 */
#include "databasepool.h"

#include "applicationproperty.h"
#include "connectionopenhook.h"
#include "databaselogging.h"
#include "entities/globalconstants.h"
#include "entities/wenloexception.h"
#include "orm/database.h"
#include "orm/sqlerror.h"
#include "raceindexes.h"
#include "racefiletemplate.h"
#include "schemaupgrades.h"
#include "schemaversion.h"

#include <QCoreApplication>
#include <QObject>
#include <QVariant>
#include <QtSql/QSqlDatabase>

#include <exception>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Exceptions::WenloException;

namespace {

void prepareSchema(QSqlDatabase &db, const QString &databaseName)
{
    // A single table is enough for the file to count as existing, and the template is then not
    // copied over it. A freshly filled file still passes through completeRaceFile, so new and old
    // files meet the same checks.
    if (db.tables(QSql::Tables).isEmpty()) {
        qCInfo(lcDatabase, "Bootstrap DB %s", databaseName.toUtf8().constData());
        copyRaceFileTemplate(db);
    }
    completeRaceFile(db, databaseName);
}

// Call it only from a catch block: std::current_exception() would otherwise be null and the thrown
// WenloException would carry no cause.
[[noreturn]] void failOpen(const char *what, const QString &message)
{
    Exceptions::inlineExceptionHandler(what, "Wenlo::Vek3::Dal_QxORM::openPool", __FILE__, __LINE__);
    Orm::Database::instance().closeAllDatabases();
    throw WenloException(message, std::current_exception());
}

} // namespace

void prepareRaceFile(QSqlDatabase &db, const QString &databaseName)
{
    prepareSchema(db, databaseName);
}

void completeRaceFile(QSqlDatabase &db, const QString &databaseName)
{
    // A file with tables but no version row is not one of ours (or lost its
    // rows): running every step from 1.0.0 on it could only fail half-way.
    const QVersionNumber version = readSchemaVersion(db);
    if (version.isNull())
        throw WenloException(QObject::tr("%1 is not a race database: it has tables but no schema version").arg(databaseName));
    const QString newer = newerSchemaRefusal(version);
    if (!newer.isEmpty())
        throw WenloException(QObject::tr("%1 cannot be opened: %2").arg(databaseName, newer));
    // Everything above only reads, so a refused file stays unchanged. Both calls get the version
    // read at the start, not one read again in between. The indexes come last, when the tables
    // have their upgraded form.
    returnToCurrentSchema(db, version, databaseName);
    upgradeSchema(db, version, databaseName);
    addTrainingLightProgram(db);
    createRaceIndexes(db);
}

void openPool()
{
    static std::once_flag hookInstalled;
    std::call_once(hookInstalled, [] { Orm::Database::instance().setOpenHook(&prepareConnection); });

    Orm::Database &registry = Orm::Database::instance();
    try {
        // This throw is caught below like the others, so calling openPool on an open pool also
        // closes the connections already there.
        if (!registry.isEmpty())
            throw WenloException(QObject::tr("DB pool already open"));

        const QString databaseName = applicationProperty("DATABASE_NAME").toString();
        if (databaseName.isEmpty())
            throw WenloException(QObject::tr("No race database to open: DATABASE_NAME is not set"));
        // A new file is built from the embedded script only: a path from
        // outside must not decide what SQL runs.
        if (applicationProperty("DATABASE_SCRIPT").isValid())
            qCWarning(lcDatabase).noquote() << "DATABASE_SCRIPT is ignored; new race databases are built from"
                                            << DEFAULT_DATABASE_SCRIPT;

        registry.setDriverName(QStringLiteral("QSQLITE"));
        registry.setDatabaseName(databaseName);
        // Sessions always throw on their first error (Orm::Session).
        const QVariant trace = applicationProperty("DATABASE_TRACE");
        // Only a property that is set and false turns tracing off; an unset one leaves the
        // registry's setting alone.
        if (trace.isValid() && !trace.toBool())
            Orm::Database::setTraceSqlQuery(false);

        QSqlDatabase db = registry.database();
        prepareSchema(db, databaseName);
    } catch (const WenloException &e) {
        failOpen(e.what(), e.message());
    } catch (const Orm::SqlError &e) {
        failOpen(e.what(), e.get().text());
    }
}

void removeDatabaseByThread()
{
    try {
        Orm::Database::instance().removeDatabaseByThread();
    } catch (const Orm::SqlError &e) {
        throw WenloException(e.get().text(), std::current_exception());
    }
}

// Translates the error type only, so callers of the pool need to catch just WenloException for a
// database error.
void closeAllDatabases()
{
    try {
        Orm::Database::instance().closeAllDatabases();
    } catch (const Orm::SqlError &e) {
        throw WenloException(e.get().text(), std::current_exception());
    }
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
