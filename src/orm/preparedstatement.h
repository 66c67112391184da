#pragma once
// A prepared statement kept per thread and connection, so that a statement
// run again is not parsed again: SQLite's parse, and for an insert the
// compilation of the table's triggers, costs more than running it.
//
// A kept statement is used again only while it still belongs to the
// connection: closing a connection finalizes its statements (QtSql does so),
// and a closed, removed or replaced connection's statements are dropped at
// their next look-up. A kept statement that selects "*" is used again only
// while the file's schema version is the one it was prepared at, since its
// columns may have changed. A statement is reset when its use ends, so a kept one
// holds no lock and no read transaction. A statement that failed is not
// kept. The same text run again while its first run is still under way (a
// nested run on one thread) gets a statement of its own.
//
// Per thread, as connections are: a PreparedStatement is used and destroyed
// on the thread that made it.

#include <QString>

#include <memory>
#include <mutex>

class QSqlDatabase;
class QSqlQuery;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class PreparedStatement
{
public:
    // The thread's kept statement for sql on db, or a new one; throws
    // SqlError when the text cannot be prepared.
    PreparedStatement(const QSqlDatabase &db, const QString &sql);
    // Resets the statement and keeps it, unless discard() was called.
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Forward only, prepared, with the binds of its last run until bound again.
    QSqlQuery &query();
    // After a failure: the statement is dropped instead of kept.
    void discard();

    // How many statements the calling thread keeps at most.
    static constexpr int KEPT_PER_THREAD = 64;

    // Held while a thread's kept statements go at its exit. Whoever removes
    // another thread's connection holds it too: QThread::wait() returns
    // before the thread's thread_local objects go, and the driver closing
    // under statements that finalize themselves at the same time crashed.
    static std::mutex &exitMutex();

private:
    struct Lease;
    std::unique_ptr<Lease> m_lease;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
