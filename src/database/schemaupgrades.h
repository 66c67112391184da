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

// Step 1.26.0 keeps a version of the Athletes table in the file: its row of
// TableVersions moves by one with every row the table gains, loses or
// changes, whichever connection or process writes it, in the writer's
// transaction, and AthleteChanges notes under each version the key the row
// had before and has after (NULL for none). The last ATHLETE_CHANGES_KEPT
// versions are kept. So a reader that saw one version, read outside a
// transaction, saw every athlete as it still is while the version is the
// same, and when it moved, which athletes changed: all of them if it finds a
// row of AthleteChanges for each version between.
constexpr char ATHLETES_VERSION_TABLE[] = "Athletes";
constexpr const char *ATHLETES_VERSION_TRIGGERS[] = {"AthletesVersionInsert", "AthletesVersionUpdate",
                                                     "AthletesVersionDelete"};
constexpr int ATHLETE_CHANGES_KEPT = 1000;

// Every step in order (there is no 1.16.0).
const std::vector<SchemaUpgradeStep> &schemaUpgradeSteps();

// The version of the last step: the schema a race file ends at.
QVersionNumber currentSchemaVersion();

// Empty when a file at version can be opened here (it is not newer than
// currentSchemaVersion()); else why not, naming both versions. A newer file
// has a schema that no step here knows: nothing of ours may write to it.
QString newerSchemaRefusal(const QVersionNumber &version);

// Runs, on db, every step newer than version, each committed with its version
// row and logged with databaseName. Returns the version reached.
QVersionNumber upgradeSchema(const QSqlDatabase &db, const QVersionNumber &version, const QString &databaseName);

// Adds the training-light program and its two configurations to db where
// missing. Run by every opening, whatever the version; writes no version row.
void addTrainingLightProgram(const QSqlDatabase &db);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
