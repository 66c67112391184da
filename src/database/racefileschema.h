#pragma once
// Whether a file is a race database of ours, before anything of it is used:
// an import must not bring triggers, views or tables of its own.
//
// The schema is described from the file itself (sqlite_master and the table
// pragmas): tables with their columns, constraints and foreign keys, indexes,
// triggers and views with their SQL normalised (case, brackets, spacing), so
// a file that reached the current schema through the upgrade steps reads the
// same as a new one. The description's SHA-256 must equal the fingerprint of
// a new race file of the current schema version.
//
// When a schema upgrade step is added, the fingerprint changes: the test
// TestRaceFileSchema prints the new value to put in racefileschema.cpp.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class RaceFileSchema
{
public:
    // One sorted line per schema item. Throws Orm::SqlError.
    static QStringList describe(const QSqlDatabase &db);
    // Hex SHA-256 of the description. Throws Orm::SqlError.
    static QByteArray fingerprint(const QSqlDatabase &db);
    // The fingerprint of a new race file of the current schema version.
    static QByteArray expectedFingerprint();

    // Empty when db is a sound race database of the current schema; else why
    // not. Turns trusted_schema off on db first, then runs an integrity
    // check, compares the schema and reads the version. Never throws.
    static QString check(const QSqlDatabase &db);

    static QString normalisedSql(const QString &sql);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
