#pragma once
// The 100-byte header at the start of every SQLite database file, read before
// SQLite is let near a file from outside: it says how large the database is.

#include <QtGlobal>

class QIODevice;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class SqliteFileHeader
{
public:
    // Reads the header from the device's current position. False when the
    // bytes are not an SQLite header (magic text, page size).
    bool read(QIODevice &device);

    quint32 pageSize() const { return m_pageSize; }
    // The page count the header gives, 0 when it gives none (written by an
    // SQLite older than 3.7.0, or its change counters disagree).
    quint32 pageCount() const { return m_pageCount; }
    // pageSize() x pageCount(): the bytes the database takes, 0 when unknown.
    qint64 databaseSize() const { return qint64(m_pageSize) * m_pageCount; }

private:
    quint32 m_pageSize = 0;
    quint32 m_pageCount = 0;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
