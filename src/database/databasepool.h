#pragma once
// The connections to the open race database.
//
// Opening a race file: closeAllDatabases(), set the application property
// "DATABASE_NAME" to the file's path, openPool(). Each thread then gets its
// own connection on first use (Orm::Database::instance()); a worker calls
// removeDatabaseByThread() on its own thread when it finishes. A file that
// may be refused is looked at first with probeRaceFile (readonlyfile.h): the
// pool's connections switch a file to the write-ahead log and make its
// companions.
//
// Thread rules: openPool and closeAllDatabases run on the thread that owns
// the race (the GUI thread in practice); removeDatabaseByThread on any thread,
// for itself. None of them holds a lock across a statement.

class QSqlDatabase;
class QString;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Brings the race file open on db to the current schema: gives it the
// content of a new race file when it has no tables (a copy of the one that
// the embedded ":/HalvoDB.sql" and completeRaceFile build, racefiletemplate.h),
// then completeRaceFile.
// Everything an opening adds to a race file happens here, so a new file made
// for a comparison or a copy (RaceFileSchema) is the same as one the pool
// opens. Throws WenloException or Orm::SqlError.
void prepareRaceFile(QSqlDatabase &db, const QString &databaseName);

// Brings a race file with tables to the current schema: a file of a newer
// schema version is refused before anything is written to it; then brings a
// file past the current schema back to it, applies every pending upgrade
// step, adds the training-light program and the timing indexes where
// missing. Throws WenloException or Orm::SqlError.
void completeRaceFile(QSqlDatabase &db, const QString &databaseName);

// Configures the registry for the file named by "DATABASE_NAME", opens the
// calling thread's connection and runs prepareRaceFile on it: a file without
// tables gets a new race file's content (from the embedded ":/HalvoDB.sql"
// only), a file of a newer schema version is refused (newerSchemaRefusal)
// before anything is written to it, a file that an earlier Dravo left past
// the current schema is brought back to it (returnToCurrentSchema), every
// pending upgrade step is applied, the training-light program and the timing
// indexes (raceindexes.h) are added where missing. The calling thread keeps
// its connection. Any failure is logged, closes every connection and is
// thrown as WenloException (cause: the original exception).
void openPool();

// Closes and drops the calling thread's connection.
void removeDatabaseByThread();

// Closes and drops the connections of all threads. The file's last close,
// which writes its log back, runs on the closer thread (orm/finalclose.h);
// whatever opens, copies or removes the file waits for it.
void closeAllDatabases();

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
