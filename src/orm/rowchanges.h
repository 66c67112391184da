#pragma once
// The changes of the rows of a few tables of a database file, noted in
// memory as this process's connections make them: per file and table a
// version that moves by one with every row the table gains, loses or
// changes, and under each version the key the row had before and has after
// (invalid for none).
//
// SQLite's hooks on the registry's connections (Database) feed it, so every
// write through the data layer counts, its triggers' and cascades' too. A
// change made inside a transaction is published once the transaction has
// committed (the log's commit hook runs after the commit), and dropped when
// it rolls back: a reader that took a version and then reads the table
// outside a transaction sees every row as that version has it. A change
// rolled back to a savepoint is still published, which costs a reader one
// needless read. Writes of other processes, and of connections the registry
// did not open, are not seen.
//
// The key of a watched table is its first column. The last ROW_CHANGES_KEPT
// changes of a table are kept.
//
// Thread rules: every function may be called from any thread. The hooks run
// on the thread of the connection that writes, which is the thread that owns
// it (Database).

#include <QString>
#include <QVariant>
#include <QVector>

class QSqlDatabase;
struct sqlite3;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

constexpr int ROW_CHANGES_KEPT = 1000;

struct RowChange
{
    long long version = 0;
    QVariant oldKey;
    QVariant newKey;
};

// Notes the changes of table from now on.
void watchTable(const QString &table);

// Installs the hooks on db, an open connection of the registry. Returns the
// key of its file for leaveRowChanges; empty for a connection that is not
// SQLite's or has no file. The file's versions are kept while a connection
// that joined it has not left.
QString watchRowChanges(const QSqlDatabase &db);
// To be called when such a connection leaves; nothing for an empty key.
void leaveRowChanges(const QString &file);

// After each commit of connection (the log's commit hook): publishes what
// its transaction changed.
void rowChangesCommitted(sqlite3 *connection);

// The version of table in db's file, as this thread's connection db knows
// it; -1 when db is no watched connection or table is not watched.
long long tableVersion(const QSqlDatabase &db, const QString &table);
// The changes of table in db's file after version from up to version to, in
// order; fewer than to - from when some are no longer kept.
QVector<RowChange> tableChanges(const QSqlDatabase &db, const QString &table, long long from, long long to);

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
