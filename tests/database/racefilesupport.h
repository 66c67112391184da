#pragma once
// Helpers shared by the race-database tests: plain connections for looking
// into a file from outside the registry, a file of the oldest schema, and
// building files at a chosen schema version.

#include "orm/query.h"
#include "schemadescription.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <QVersionNumber>
#include <QtSql/QSqlDatabase>

namespace DatabaseTest {

// A connection of its own to a file (foreign keys on), removed with the object.
class RawConnection
{
public:
    explicit RawConnection(const QString &path);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    QSqlDatabase db() const;

private:
    QString m_name;
};

// Runs sql with the given binds on db and returns the executed query
// (throws Orm::SqlError).
Wenlo::Vek3::Orm::Query exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {});
// The first column of every result row.
QVariantList column(const QSqlDatabase &db, const QString &sql);
QVariant scalar(const QSqlDatabase &db, const QString &sql);

// The "HalvoDB" version rows of a file, ascending.
QVector<QVersionNumber> versionRows(const QSqlDatabase &db);

// A new file at path of the oldest schema (OLDEST_SCHEMA_SCRIPT), holding
// the race "Old race" with one event.
void createOldestFile(const QString &path);
// Brings the file at path to version `last` with the upgrade steps, each
// committed with its version row, through the race registry.
void upgradeFileTo(const QString &path, const QVersionNumber &last);

// Turns the file at path, at schema 1.24.0, into one that an earlier Dravo
// wrote at `version` (1.25.0 or 1.26.0): its tables and triggers and
// version rows, as those Dravos made them.
void writeFormerSchema(const QString &path, const QVersionNumber &version);

// Sets "DATABASE_NAME" and opens the pool on path.
void openRaceFile(const QString &path);

// Makes a new race file at path through the pool and describes its schema.
SchemaDescription newFileSchema(const QString &path);

// True when QtSql still knows a connection of the race registry.
bool raceConnectionsLeft();

} // namespace DatabaseTest
