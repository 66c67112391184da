#pragma once
// Holds one consistent view of the database across the several statements of
// a fetch with relations, so that the child lists and parents match the rows
// read first even while another connection writes.
//
// A SAVEPOINT: outside a transaction it begins one (and release() ends it),
// inside a session's transaction it nests and leaves that transaction alone.
// Not released (an exception), it rolls back to its start and goes.
//
// Thread rules: used by the thread that owns db, within one scope.

#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class ReadSnapshot
{
public:
    explicit ReadSnapshot(const QSqlDatabase &db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    // Throws SqlError when the release fails.
    void release();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
