#pragma once
// Per-thread connections to one database file.
//
// Each thread that asks for database() gets its own QSqlDatabase connection,
// opened on its first request: busy timeout set, checkpoints left to the
// checkpoint thread (walcheckpoint.h), its row changes noted (rowchanges.h),
// foreign keys on, then the open hook run on it. A connection stays until its
// thread removes it
// (removeDatabaseByThread) or every connection is closed (closeAllDatabases).
// A connection that fails to open or whose hook throws is dropped again, so
// the registry never holds a half-prepared one.
//
// Thread rules: every member may be called from any thread. The registry's
// settings and its thread-to-connection table are guarded by one mutex, which
// is never held while a connection opens, runs its hook or runs a statement.
// A QSqlDatabase belongs to the thread that opened it: use database() on each
// thread, never pass one connection to another thread.
//
// instance() is the registry of the open race database. A job that reads a
// second file (an import) makes a registry of its own with another prefix, so
// it never redirects the connections of other threads.

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>

class QSqlDatabase;
class QThread;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Database
{
public:
    using OpenHook = std::function<void(QSqlDatabase &)>;

    // Connection names are the prefix, a dot and a serial number.
    explicit Database(const QString &connectionPrefix);
    // Closes every connection of this registry.
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    static Database &instance();

    // Settings for connections opened from now on; open ones keep theirs.
    void setDriverName(const QString &driverName);
    QString driverName() const;
    void setDatabaseName(const QString &databaseName);
    QString databaseName() const;
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const;
    // Runs on every new connection after foreign keys are on; may throw
    // SqlError, which then leaves database() with the connection dropped.
    void setOpenHook(OpenHook hook);

    // Log every statement with its duration at debug level ("dravo.orm");
    // process-wide, on by default like the trace of an ORM.
    static void setTraceSqlQuery(bool on);
    static bool traceSqlQuery();

    // The calling thread's connection, opened on first use. Throws SqlError
    // when no database name is set, when opening fails or when the hook throws.
    QSqlDatabase database();

    // Closes and drops the calling thread's connection, if it has one.
    void removeDatabaseByThread();
    // Closes and drops the connections of all threads. A connection still in
    // use by its own thread (a copy held) closes when that copy goes. The
    // files' last close, which writes their logs back, runs on the closer
    // thread (finalclose.h); a connection opened later waits for it.
    void closeAllDatabases();
    // True when no thread holds a connection of this registry.
    bool isEmpty() const;
    int connectionCount() const;

private:
    QString newConnectionName();
    void dropConnection(const QString &connectionName, bool ownThread);

    const QString m_prefix;
    mutable QMutex m_mutex;
    QString m_driverName = QStringLiteral("QSQLITE");
    QString m_databaseName;
    int m_busyTimeout = 5000;
    OpenHook m_openHook;
    quint64 m_serial = 0;
    QHash<QThread *, QString> m_connections;
    // Per connection name, the file whose checkpoints it left to the
    // checkpoint thread and whose row changes it tells.
    QHash<QString, QString> m_checkpointFiles;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
