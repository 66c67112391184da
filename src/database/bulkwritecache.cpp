/*
 * Changes the page cache size of a connection in the constructor and puts the earlier size back in
 * the destructor, with m_previous carrying it between the two.
 */
#include "bulkwritecache.h"

#include "databaselogging.h"

#include "orm/query.h"
#include "orm/write.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

void setCacheSize(const QVariant &size)
{
    // A pragma takes no bound value; the number is ours, never a caller's.
    Orm::Query statement(QStringLiteral("PRAGMA cache_size = %1").arg(size.toLongLong()));
    Orm::callQuery(statement);
}

} // namespace

BulkWriteCache::BulkWriteCache()
{
    try {
        Orm::Query current(QStringLiteral("PRAGMA cache_size"));
        Orm::callQuery(current);
        m_previous = current.value(0, 0);
        // A negative cache_size counts KiB, a positive one pages: -65536 asks for 64 MiB whatever
        // the page size.
        setCacheSize(-CACHE_KIB);
    } catch (const std::exception &caught) {
        qCWarning(lcDatabase).noquote() << "the page cache of a large write stays as it was:" << caught.what();
    }
}

BulkWriteCache::~BulkWriteCache()
{
    // Still invalid when reading the size failed, so there is nothing to set back.
    if (!m_previous.isValid())
        return;
    try {
        setCacheSize(m_previous);
    } catch (const std::exception &caught) {
        qCWarning(lcDatabase).noquote() << "the page cache of a large write was not set back:" << caught.what();
    }
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
