#include "racefilesupport.h"

#include "database/bootstrapscript.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "database/schemaupgrades.h"
#include "database/schemaversion.h"
#include "orm/database.h"

#include <QCoreApplication>
#include <QTest>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace DatabaseTest {

using namespace Wenlo::Vek3;

namespace {
std::atomic<int> rawSerial{0};
}

RawConnection::RawConnection(const QString &path)
    : m_name(QStringLiteral("test.raw.%1").arg(++rawSerial))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
}

RawConnection::~RawConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase RawConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

Orm::Query exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    Orm::Query query(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bind(it.key(), it.value());
    query.exec(db);
    return query;
}

QVariantList column(const QSqlDatabase &db, const QString &sql)
{
    const Orm::Query query = exec(db, sql);
    QVariantList values;
    for (int row = 0; row < query.rowCount(); ++row)
        values.append(query.value(row, 0));
    return values;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    return exec(db, sql).value(0, 0);
}

QVector<QVersionNumber> versionRows(const QSqlDatabase &db)
{
    const Orm::Query query = exec(db, QStringLiteral("SELECT MajorVersion, MinorVersion, RevisionVersion FROM Softwares "
                                                     "WHERE SoftwareName = 'HalvoDB'"));
    QVector<QVersionNumber> versions;
    for (int row = 0; row < query.rowCount(); ++row)
        versions.append(QVersionNumber(query.value(row, 0).toInt(), query.value(row, 1).toInt(), query.value(row, 2).toInt()));
    std::sort(versions.begin(), versions.end());
    return versions;
}

void createOldestFile(const QString &path)
{
    RawConnection raw(path);
    QStringList statements =
        Dal_QxORM::BootstrapScript::statements(Dal_QxORM::BootstrapScript::read(QString::fromLatin1(Dal_QxORM::OLDEST_SCHEMA_SCRIPT)));
    statements << QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) "
                                 "VALUES ('5d0f3a52-1c1e-4f7b-8d0c-2a9e7b6c4d10', 'SI_AS', 'Old race')")
               << QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, "
                                 "Flag) VALUES ('9a6c2f0e-3b4d-4e5f-8a7b-1c2d3e4f5a60', '5d0f3a52-1c1e-4f7b-8d0c-2a9e7b6c4d10', "
                                 "1, 7, 1, 150000, 1, 0, 0)");
    for (const QString &statement : statements) {
        QSqlQuery query(raw.db());
        if (!query.exec(statement))
            throw std::runtime_error((statement + QLatin1Char(' ') + query.lastError().text()).toStdString());
    }
}

void upgradeFileTo(const QString &path, const QVersionNumber &last)
{
    Orm::Database &registry = Orm::Database::instance();
    registry.setDatabaseName(path);
    for (const Dal_QxORM::SchemaUpgradeStep &step : Dal_QxORM::schemaUpgradeSteps()) {
        if (last < step.version)
            break;
        if (!(Dal_QxORM::readSchemaVersion(registry.database()) < step.version))
            continue;
        Dal_QxORM::DbSession session;
        step.apply(session);
        Dal_QxORM::addSchemaVersion(session, step.version);
        session.commit();
    }
    registry.closeAllDatabases();
}

void writeFormerSchema(const QString &path, const QVersionNumber &version)
{
    // Step 1.25.0 kept the automatic start sequences in a table; step 1.26.0
    // a version of the Athletes table with its last changes.
    QStringList statements{
        QStringLiteral("CREATE TABLE [AutostartSequences] ([idAutostartSequence] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "[idRace] uniqueidentifier NOT NULL, [Run] bigint NOT NULL, [FirstBib] bigint NULL, "
                       "[LastBib] bigint NULL, [Increment] bigint NOT NULL, [StartTicks] bigint NULL, "
                       "[IntervalTicks] bigint NULL)"),
        QStringLiteral("CREATE TRIGGER [AutostartSequencesOfDeletedRace] AFTER DELETE ON [Races] FOR EACH ROW BEGIN "
                       "DELETE FROM [AutostartSequences] WHERE [idRace] = OLD.[idRace]; END"),
        QStringLiteral("INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, RevisionVersion, "
                       "BuildVersion) VALUES ('v1.25', 'HalvoDB', 1, 25, 0, 0)")};
    if (QVersionNumber(1, 26, 0) <= version) {
        statements << QStringLiteral("CREATE TABLE [TableVersions] ([TableName] text NOT NULL, [Version] bigint NOT NULL, "
                                     "CONSTRAINT [sqlite_autoindex_TableVersions_1] PRIMARY KEY ([TableName]))")
                   << QStringLiteral("INSERT INTO [TableVersions] ([TableName], [Version]) VALUES ('Athletes', 0)")
                   << QStringLiteral("CREATE TABLE [AthleteChanges] ([Version] INTEGER PRIMARY KEY NOT NULL, "
                                     "[OldKey] uniqueidentifier NULL, [NewKey] uniqueidentifier NULL)");
        const QString version = QStringLiteral("(SELECT [Version] FROM [TableVersions] WHERE [TableName] = 'Athletes')");
        const QStringList keys[] = {{QStringLiteral("NULL"), QStringLiteral("NEW.[idAthlete]")},
                                    {QStringLiteral("OLD.[idAthlete]"), QStringLiteral("NEW.[idAthlete]")},
                                    {QStringLiteral("OLD.[idAthlete]"), QStringLiteral("NULL")}};
        const QString events[] = {QStringLiteral("Insert"), QStringLiteral("Update"), QStringLiteral("Delete")};
        for (int n = 0; n < 3; ++n)
            statements << QStringLiteral("CREATE TRIGGER [AthletesVersion%1] AFTER %2 ON [Athletes] FOR EACH ROW BEGIN "
                                         "UPDATE [TableVersions] SET [Version] = [Version] + 1 WHERE [TableName] = 'Athletes'; "
                                         "INSERT OR REPLACE INTO [AthleteChanges] ([Version], [OldKey], [NewKey]) SELECT %3, %4, %5 "
                                         "WHERE %3 IS NOT NULL; DELETE FROM [AthleteChanges] WHERE [Version] <= %3 - 1000; END")
                              .arg(events[n], events[n].toUpper(), version, keys[n].at(0), keys[n].at(1));
        statements << QStringLiteral("INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, "
                                     "RevisionVersion, BuildVersion) VALUES ('v1.26', 'HalvoDB', 1, 26, 0, 0)");
    }
    RawConnection raw(path);
    for (const QString &statement : qAsConst(statements))
        exec(raw.db(), statement);
}

void openRaceFile(const QString &path)
{
    qApp->setProperty("DATABASE_NAME", path);
    Dal_QxORM::openPool();
}

SchemaDescription newFileSchema(const QString &path)
{
    openRaceFile(path);
    Dal_QxORM::closeAllDatabases();
    RawConnection raw(path);
    return SchemaDescription::of(raw.db());
}

bool raceConnectionsLeft()
{
    const QStringList names = QSqlDatabase::connectionNames();
    return std::any_of(names.cbegin(), names.cend(),
                       [](const QString &name) { return name.startsWith(QLatin1String("dravo.orm.")); });
}

} // namespace DatabaseTest
