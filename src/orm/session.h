#pragma once
// One transaction on one connection: a unit of work that is committed as a
// whole or not at all.
//
// The first failure is recorded and thrown as SqlError; from then on the
// session runs nothing more. That matters with SQLite: a RAISE(ROLLBACK)
// trigger ends the transaction itself, and a statement run after it would
// commit on its own. The destructor commits when no error was recorded and no
// exception is leaving the scope, and rolls back otherwise; a transaction
// already ended by such a trigger is not an error there. Call commit() to
// learn whether the commit itself succeeded: the destructor can only log it.
//
// The transaction is begun IMMEDIATE, so a writer waits for another
// connection's write (busy timeout) instead of failing when its snapshot is
// overtaken half-way.
//
// A session begun while another is open on the same connection nests: it is
// a savepoint of the outer transaction, released or rolled back alone, and
// the outer session still decides what is committed.
//
// Thread rules: a session is used by the thread that owns its connection.

#include "query.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>

#include <functional>

class QObject;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Session
{
public:
    // Begins the transaction on db; throws SqlError when it cannot begin.
    explicit Session(const QSqlDatabase &db);
    virtual ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const QSqlDatabase &database() const { return m_db; }
    // False once an error is recorded.
    bool isValid() const { return !m_error.isValid(); }
    const QSqlError &firstError() const { return m_error; }
    bool isOpen() const { return m_open; }
    // True for a session nested in another one on its connection.
    bool isNested() const { return !m_savepoint.isEmpty(); }

    // Runs query inside the transaction; a failure is recorded and thrown.
    // After a recorded error it throws that error again without running.
    void callQuery(Query &query);

    // Records error (the first one is kept) and throws SqlError with it.
    [[noreturn]] void fail(const QSqlError &error);

    // Ends the transaction. commit() throws SqlError when an error is recorded
    // (after rolling back) or when the commit fails; rollback() never throws.
    void commit();
    void rollback();

    // Whether a session is open on any connection of this thread.
    static bool isOpenOnThisThread();
    // While a session is open on this thread, keeps work (one per key, the
    // last given) to run on this thread once the last of them has ended,
    // committed or not, and answers true: what the transaction changed is
    // seen by other connections only then. Answers false, running nothing,
    // when no session is open.
    static bool deferUntilClosed(const void *key, std::function<void()> work);
    // The same for work on receiver, keyed by it: dropped when receiver is
    // gone by then.
    static bool deferUntilClosed(QObject *receiver, std::function<void()> work);

private:
    void runControl(const QString &sql);
    void close();
    static void runDeferredWhenClosed();

    QSqlDatabase m_db;
    QString m_savepoint;
    QSqlError m_error;
    bool m_open = false;
    int m_uncaughtAtStart = 0;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
