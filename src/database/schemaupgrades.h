#pragma once
// The upgrade steps of the race-file schema, oldest first, and the unit of
// work that every opening runs after them.
//
// Each step is one function named after its version. It runs in its own
// DbSession together with its version row, so a file is always at the
// version of its last complete step: a failing step is rolled back with its
// row and the next opening starts again at that step. Steps never open a
// dialog; a failure is thrown as Orm::SqlError.

#include <QVersionNumber>

#include <vector>

class QSqlDatabase;
class QString;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class DbSession;

struct SchemaUpgradeStep
{
    QVersionNumber version;
    void (*apply)(DbSession &session);
};

// The schema of race files written before 1.0.0, which the steps start from
// (a file without a version row of 1.0.0 or later).
constexpr char OLDEST_SCHEMA_SCRIPT[] = ":/HalvoDB-0.9.0.sql";

// The race parameter that holds a race's automatic start sequences, one JSON
// array ({"firstBib", "increment", "interval", "lastBib", "run",
// "startTime"} per sequence, null for an unset value, in their order).
constexpr char AUTOSTART_SEQUENCES_PARAMETER[] = "AutostartSequences";

// Every step in order (there is no 1.16.0).
const std::vector<SchemaUpgradeStep> &schemaUpgradeSteps();

// The version of the last step: the schema a race file ends at.
QVersionNumber currentSchemaVersion();

// The newest version a file may have: an earlier Dravo wrote files up to
// this version with tables and triggers of its own beyond
// currentSchemaVersion(), which an opening takes back
// (returnToCurrentSchema).
QVersionNumber readableSchemaVersion();

// Empty when a file at version can be opened here (it is not newer than
// readableSchemaVersion()); else why not, naming both versions. A newer file
// has a schema that nothing here knows: nothing of ours may write to it.
QString newerSchemaRefusal(const QVersionNumber &version);

// Brings a file at a version past currentSchemaVersion() (up to
// readableSchemaVersion()) back to the current schema in one unit of work:
// the automatic start sequences that version kept in a table of their own
// become each race's AUTOSTART_SEQUENCES_PARAMETER (unless the race has one),
// the tables and triggers the current schema lacks go, and so do the version
// rows past the current one. Logged with databaseName. Nothing for a file at
// the current version or before.
void returnToCurrentSchema(const QSqlDatabase &db, const QVersionNumber &version, const QString &databaseName);

// Runs, on db, every step newer than version, each committed with its version
// row and logged with databaseName. Returns the version reached.
QVersionNumber upgradeSchema(const QSqlDatabase &db, const QVersionNumber &version, const QString &databaseName);

// Adds the training-light program and its two configurations to db where
// missing. Run by every opening, whatever the version; writes no version row.
void addTrainingLightProgram(const QSqlDatabase &db);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
