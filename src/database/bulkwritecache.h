#pragma once

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// For the length of one large transaction on the calling thread's race
// connection, a page cache large enough that the transaction's pages stay
// in memory until the commit: with the default cache, SQLite writes dirty
// pages to the log mid-transaction and reads them back. The connection's
// own size comes back when the scope ends. A failure to change the size is
// only a slower write, so it is logged and ignored.
class BulkWriteCache
{
public:
    // The size used, in KiB.
    static constexpr int CACHE_KIB = 65536;

    BulkWriteCache();
    ~BulkWriteCache();
    BulkWriteCache(const BulkWriteCache &) = delete;
    BulkWriteCache &operator=(const BulkWriteCache &) = delete;

private:
    QVariant m_previous;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
