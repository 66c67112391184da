#pragma once
// Whether a race file may have changed since an earlier look through the
// same connection: SQLite's data version (moved by other connections'
// commits, as this connection's next read sees them) with the connection's
// own count of changed rows (moved by its own writes, committed or not, and
// by those of its triggers). Equal stamps of one connection: the same
// content. A rolled-back change still moves the stamp, which only costs a
// fresh read.
//
// Thread rules: on the thread that owns the connection (also for TableStamp).

#include <QString>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// The connection a stamp was read through.
struct StampConnection
{
    // Null for a connection that is not an open SQLite one: never equal.
    const void *connection = nullptr;
    // A closed connection's handle may come back for another file: the
    // connection's name tells them apart where names are not reused.
    QString connectionName;

    bool isValid() const { return connection != nullptr; }
    bool sameConnection(const StampConnection &other) const
    {
        return isValid() && connection == other.connection && connectionName == other.connectionName;
    }
};

struct ChangeStamp : StampConnection
{
    long long dataVersion = -1;
    long long ownChanges = -1;

    bool operator==(const ChangeStamp &other) const
    {
        return sameConnection(other) && dataVersion == other.dataVersion && ownChanges == other.ownChanges;
    }
    bool operator!=(const ChangeStamp &other) const { return !(*this == other); }
};

ChangeStamp changeStamp(const QSqlDatabase &db);

// The version of one of a file's tables that this process keeps
// (rowchanges.h), as read through one connection. Read inside a transaction
// of that connection it is not valid: the transaction may still see rows as
// an earlier version had them.
struct TableStamp : StampConnection
{
    long long version = -1;

    bool operator==(const TableStamp &other) const { return sameConnection(other) && version == other.version; }
    bool operator!=(const TableStamp &other) const { return !(*this == other); }
};

// The version of table on db. Invalid when db is not an open SQLite
// connection of the registry, is inside a transaction, or table is not
// watched.
TableStamp tableStamp(const QSqlDatabase &db, const QString &table);

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
