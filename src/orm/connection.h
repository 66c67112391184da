#pragma once
// Where an engine operation runs: the calling thread's connection to the
// open race database (the default), a connection given explicitly (a second
// file read on its own connection), or an open Session.
//
// Inside a session an operation joins the session's connection and
// transaction: it runs nothing once the session has recorded an error, and
// its own failure is recorded in the session (which rolls back at its end)
// before it is thrown. An operation given the calling thread's default
// connection while that thread holds a session on it runs in that
// transaction too, since SQLite keeps one transaction per connection, but its
// failure is not recorded in the session.
//
//   Orm::insert(row);              // the thread's connection
//   Orm::insert(row, &otherDb);    // an explicit connection
//   Orm::insert(row, session);     // inside a session

#include <QtSql/QSqlDatabase>

#include <cstddef>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Session;

class Connection
{
public:
    Connection(std::nullptr_t = nullptr) {}
    Connection(const QSqlDatabase *database)
        : m_database(database)
    {
    }
    Connection(Session &session)
        : m_session(&session)
    {
    }

    // Runs work on the connection; a SqlError from it is recorded in the
    // session, if any, and passed on. Throws SqlError when the default
    // connection cannot be opened or the session already failed.
    void run(const std::function<void(const QSqlDatabase &db)> &work) const;

private:
    const QSqlDatabase *m_database = nullptr;
    Session *m_session = nullptr;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
