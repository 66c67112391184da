/*
 * Runs a transaction or savepoint whose lifetime follows a scope. A per-thread count of open
 * sessions for each connection name decides which: the first session on a connection begins a
 * transaction, later ones set a savepoint. Statements go through callQuery(), which latches the
 * first error so that commit() and the destructor turn into rollbacks. Whichever way a session
 * ends, close() lowers the count before deferred work is considered, since that work waits for the
 * whole map to be empty.
 */
#include "session.h"

#include "ormlogging.h"
#include "sqlerror.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QVector>

#include <utility>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// SQLite's answer to COMMIT or ROLLBACK when a RAISE(ROLLBACK) trigger has
// already ended the transaction.
bool isNoTransaction(const QSqlError &error)
{
    return error.databaseText().contains(QLatin1String("no transaction is active"));
}

// Sessions open per connection of this thread (connections belong to one
// thread).
QHash<QString, int> &openSessions()
{
    static thread_local QHash<QString, int> open;
    return open;
}

// Work kept until this thread's sessions have all ended, by key.
QVector<QPair<const void *, std::function<void()>>> &deferredWork()
{
    static thread_local QVector<QPair<const void *, std::function<void()>>> work;
    return work;
}

} // namespace

bool Session::isOpenOnThisThread()
{
    return !openSessions().isEmpty();
}

bool Session::deferUntilClosed(const void *key, std::function<void()> work)
{
    if (!isOpenOnThisThread())
        return false;
    // Work given again for a key takes over the old entry's place in the order: keys A, B, A run
    // as the new A, then B.
    auto &kept = deferredWork();
    for (auto &entry : kept) {
        if (entry.first == key) {
            entry.second = std::move(work);
            return true;
        }
    }
    kept.append(qMakePair(key, std::move(work)));
    return true;
}

bool Session::deferUntilClosed(QObject *receiver, std::function<void()> work)
{
    // Nothing to guard outside a transaction: the common case stays cheap.
    if (!isOpenOnThisThread())
        return false;
    const QPointer<QObject> alive(receiver);
    // The cast selects the overload keyed by a plain pointer; without it this call would resolve
    // to this same function and recurse.
    return deferUntilClosed(static_cast<const void *>(receiver), [alive, work = std::move(work)] {
        if (alive)
            work();
    });
}

void Session::runDeferredWhenClosed()
{
    if (isOpenOnThisThread() || deferredWork().isEmpty())
        return;
    // The list is emptied before anything runs, because the work may open and end sessions itself,
    // which would come back here and change the list being walked.
    const auto due = std::exchange(deferredWork(), {});
    for (const auto &entry : due) {
        try {
            entry.second();
        } catch (const std::exception &e) {
            qCCritical(lcOrm).noquote() << "Work kept for the end of a transaction failed:" << e.what();
        }
    }
}

Session::Session(const QSqlDatabase &db)
    : m_db(db)
    , m_uncaughtAtStart(std::uncaught_exceptions())
{
    // value() reads the depth without inserting an entry, as even a zero entry would make the
    // thread look busy. Depth 0 begins the transaction; depth 1 sets orm_session_1.
    const int depth = openSessions().value(m_db.connectionName());
    if (depth > 0) {
        const QString savepoint = QStringLiteral("orm_session_%1").arg(depth);
        runControl(QStringLiteral("SAVEPOINT ") + savepoint);
        m_savepoint = savepoint;
    } else {
        runControl(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // Counted only once the statement has succeeded: when it throws, the destructor never runs and
    // nothing would lower the count again.
    openSessions()[m_db.connectionName()] = depth + 1;
    m_open = true;
}

Session::~Session()
{
    if (!m_open)
        return;
    // Comparing with the count at the start lets a session made during unwinding still commit: 1
    // then and 1 now commits, 1 then and 2 now rolls back.
    if (!isValid() || std::uncaught_exceptions() > m_uncaughtAtStart) {
        rollback();
        return;
    }
    try {
        commit();
    } catch (const SqlError &e) {
        qCCritical(lcOrm).noquote() << "Commit failed at the end of a session:" << e.get().text();
    }
}

void Session::callQuery(Query &query)
{
    if (!isValid())
        throw SqlError(m_error);
    try {
        query.exec(m_db);
    } catch (const SqlError &e) {
        fail(e.get());
    }
}

void Session::fail(const QSqlError &error)
{
    if (!m_error.isValid())
        m_error = error;
    // Throws the error given, which after an earlier failure may differ from the recorded one.
    throw SqlError(error);
}

void Session::commit()
{
    if (!m_open)
        return;
    if (!isValid()) {
        rollback();
        throw SqlError(m_error);
    }
    try {
        runControl(isNested() ? QStringLiteral("RELEASE ") + m_savepoint : QStringLiteral("COMMIT"));
    } catch (const SqlError &e) {
        if (!m_error.isValid())
            m_error = e.get();
        // SQLite can leave the transaction open when COMMIT fails, as on a deferred foreign key.
        // m_open is still true here, which rollback() needs in order to act.
        rollback();
        throw;
    }
    close();
    runDeferredWhenClosed();
}

void Session::rollback()
{
    if (!m_open)
        return;
    // Closed before the SQL runs, so a failing ROLLBACK still lowers the count and a second call
    // does nothing.
    close();
    try {
        if (isNested()) {
            // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; RELEASE
            // takes it off.
            runControl(QStringLiteral("ROLLBACK TO ") + m_savepoint);
            runControl(QStringLiteral("RELEASE ") + m_savepoint);
        } else {
            runControl(QStringLiteral("ROLLBACK"));
        }
    } catch (const SqlError &e) {
        // A RAISE(ROLLBACK) trigger ends the whole transaction, savepoints too.
        if (isNoTransaction(e.get()) || e.get().databaseText().contains(QLatin1String("no such savepoint")))
            qCDebug(lcOrm) << "Transaction was already rolled back by the database";
        else
            qCWarning(lcOrm).noquote() << "Rollback failed:" << e.get().text();
    }
    runDeferredWhenClosed();
}

void Session::close()
{
    m_open = false;
    QHash<QString, int> &open = openSessions();
    const QString name = m_db.connectionName();
    if (open.value(name) <= 1)
        open.remove(name);
    else
        --open[name];
}

void Session::runControl(const QString &sql)
{
    // Goes past callQuery() so that a rollback can still run after an error is recorded.
    Query control(sql);
    control.exec(m_db);
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
