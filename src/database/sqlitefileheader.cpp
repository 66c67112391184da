#include "sqlitefileheader.h"

#include <QIODevice>
#include <QtEndian>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

constexpr int HEADER_SIZE = 100;
const char MAGIC[] = "SQLite format 3"; // and its terminating zero: 16 bytes

quint32 bigEndian32(const QByteArray &bytes, int offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

} // namespace

bool SqliteFileHeader::read(QIODevice &device)
{
    m_pageSize = 0;
    m_pageCount = 0;
    const QByteArray bytes = device.read(HEADER_SIZE);
    if (bytes.size() != HEADER_SIZE || !bytes.startsWith(QByteArray(MAGIC, sizeof MAGIC)))
        return false;
    // Offset 16, big-endian; 1 stands for 65536.
    const quint32 pageSize = qFromBigEndian<quint16>(bytes.constData() + 16);
    const quint32 size = pageSize == 1 ? 65536u : pageSize;
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0)
        return false;
    m_pageSize = size;
    // The page count at offset 28 holds only while the change counter (24)
    // equals the version-valid-for number (92).
    if (bigEndian32(bytes, 24) == bigEndian32(bytes, 92))
        m_pageCount = bigEndian32(bytes, 28);
    return true;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
