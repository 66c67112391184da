#include "database.h"

#include "busywait.h"
#include "finalclose.h"
#include "logwritebuffer.h"
#include "ormlogging.h"
#include "preparedstatement.h"
#include "query.h"
#include "rowchanges.h"
#include "sqlerror.h"
#include "walcheckpoint.h"

#include <QMutexLocker>
#include <QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

std::atomic<bool> traceOn{true};

// A connection joins its file's checkpoints and row changes together, and
// leaves both together.
QString joinFile(const QSqlDatabase &db)
{
    const QString file = checkpointInBackground(db);
    if (!file.isEmpty())
        watchRowChanges(db);
    return file;
}

void leaveFile(const QString &file)
{
    leaveBackgroundCheckpoints(file);
    leaveRowChanges(file);
}

} // namespace

Database::Database(const QString &connectionPrefix)
    : m_prefix(connectionPrefix)
{
}

Database::~Database()
{
    closeAllDatabases();
}

Database &Database::instance()
{
    // Never destroyed: at exit QtSql's own connection table may already be
    // gone, and it closes what is left by itself.
    static Database *const registry = new Database(QStringLiteral("dravo.orm"));
    return *registry;
}

void Database::setDriverName(const QString &driverName)
{
    QMutexLocker lock(&m_mutex);
    m_driverName = driverName;
}

QString Database::driverName() const
{
    QMutexLocker lock(&m_mutex);
    return m_driverName;
}

void Database::setDatabaseName(const QString &databaseName)
{
    QMutexLocker lock(&m_mutex);
    m_databaseName = databaseName;
}

QString Database::databaseName() const
{
    QMutexLocker lock(&m_mutex);
    return m_databaseName;
}

void Database::setBusyTimeout(int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    m_busyTimeout = milliseconds;
}

int Database::busyTimeout() const
{
    QMutexLocker lock(&m_mutex);
    return m_busyTimeout;
}

void Database::setOpenHook(OpenHook hook)
{
    QMutexLocker lock(&m_mutex);
    m_openHook = std::move(hook);
}

void Database::setTraceSqlQuery(bool on)
{
    traceOn = on;
}

bool Database::traceSqlQuery()
{
    return traceOn;
}

QSqlDatabase Database::database()
{
    QThread *const thread = QThread::currentThread();
    QString driverName;
    QString databaseName;
    int busyTimeout = 0;
    OpenHook hook;
    {
        QMutexLocker lock(&m_mutex);
        const QString existing = m_connections.value(thread);
        if (!existing.isEmpty()) {
            QSqlDatabase db = QSqlDatabase::database(existing, false);
            if (db.isOpen())
                return db;
            // Closed behind our back: forget it and open a fresh one.
            m_connections.remove(thread);
            const QString file = m_checkpointFiles.take(existing);
            lock.unlock();
            leaveFile(file);
            dropConnection(existing, false);
            lock.relock();
        }
        driverName = m_driverName;
        databaseName = m_databaseName;
        busyTimeout = m_busyTimeout;
        hook = m_openHook;
    }

    // An empty name would give SQLite a private temporary file: never what
    // the caller meant.
    if (databaseName.isEmpty())
        throw SqlError(QSqlError(QString(), QStringLiteral("No database name set for connections %1").arg(m_prefix),
                                 QSqlError::ConnectionError));
    waitForFinalClose(databaseName);

    // Where the process did not tune SQLite first (a test, a tool), its
    // connections still get the layer under their logs.
    installLogWriteBuffer();
    const QString name = newConnectionName();
    QString checkpointFile;
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName, name);
        db.setDatabaseName(databaseName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout));
        if (!db.open())
            throw SqlError(db.lastError());
        installBusyWait(db, busyTimeout);
        checkpointFile = joinFile(db);
        Query(QStringLiteral("PRAGMA foreign_keys = ON")).exec(db);
        if (hook)
            hook(db);
        QMutexLocker lock(&m_mutex);
        m_connections.insert(thread, name);
        if (!checkpointFile.isEmpty())
            m_checkpointFiles.insert(name, checkpointFile);
        qCDebug(lcOrm) << "connection" << name << "opened on" << databaseName;
        return db;
    } catch (...) {
        leaveFile(checkpointFile);
        dropConnection(name, true);
        throw;
    }
}

void Database::removeDatabaseByThread()
{
    QString name;
    QString file;
    {
        QMutexLocker lock(&m_mutex);
        name = m_connections.take(QThread::currentThread());
        file = m_checkpointFiles.take(name);
    }
    leaveFile(file);
    if (!name.isEmpty())
        dropConnection(name, true);
}

void Database::closeAllDatabases()
{
    QHash<QThread *, QString> connections;
    QHash<QString, QString> files;
    {
        QMutexLocker lock(&m_mutex);
        connections.swap(m_connections);
        files.swap(m_checkpointFiles);
    }
    // The files' last close, which writes their logs back, is the closer
    // thread's (awaitFinalCloses says whether this call waits for it).
    QStringList held = files.values();
    held.removeDuplicates();
    const FinalCloseHold lastClose(held);
    for (const QString &file : qAsConst(files))
        leaveFile(file);
    QThread *const current = QThread::currentThread();
    for (auto it = connections.cbegin(); it != connections.cend(); ++it)
        dropConnection(it.value(), it.key() == current);
}

bool Database::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections.isEmpty();
}

int Database::connectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections.size();
}

QString Database::newConnectionName()
{
    QMutexLocker lock(&m_mutex);
    return QStringLiteral("%1.%2").arg(m_prefix).arg(++m_serial);
}


void Database::dropConnection(const QString &connectionName, bool ownThread)
{
    // QSqlDatabase::database() refuses a connection of another thread; removing
    // it closes it once the last copy is gone.
    if (ownThread && QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    // Another connection's thread may be exiting, its kept statements going.
    std::lock_guard<std::mutex> lock(PreparedStatement::exitMutex());
    QSqlDatabase::removeDatabase(connectionName);
    qCDebug(lcOrm) << "connection" << connectionName << "removed";
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
