#pragma once
// The raw-events database file: opened (and built from its script when it has
// no table) with write-ahead log and synchronous NORMAL, so every committed
// input survives a crash of the process.
//
// A file that SQLite reports damaged, or that holds tables but not RawEvents,
// is never deleted: it is moved aside with its companions under a dated name
// ("<path>.damaged-<yyyyMMdd-hhmmss>", logged at critical level) so its
// unconfirmed inputs can still be recovered by hand, and a new database is
// started in its place. Its log is written back into the file on the
// checkpoint thread (orm/walcheckpoint.h), not in the commits.
//
// Thread rules: the connection belongs to the thread that constructed the
// object; use it there only.

#include <QString>
#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class RawEventsDatabase
{
public:
    // Throws WenloDataException<Event> when the database can be neither
    // opened nor started anew.
    RawEventsDatabase(const QString &path, const QString &scriptPath);
    // Closes the connection and removes it.
    ~RawEventsDatabase();
    RawEventsDatabase(const RawEventsDatabase &) = delete;
    RawEventsDatabase &operator=(const RawEventsDatabase &) = delete;

    QSqlDatabase &connection() { return m_db; }
    const QString &path() const { return m_path; }
    const QString &connectionName() const { return m_connectionName; }

private:
    void open();
    void bootstrap();
    void closeConnection();
    QString moveAside() const;

    const QString m_path;
    const QString m_scriptPath;
    const QString m_connectionName;
    QSqlDatabase m_db;
    // Its name for the checkpoint thread, once open.
    QString m_checkpointFile;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
