/*
 * Runs the savepoint statements through Query on the caller's connection; m_open tells the
 * destructor whether the savepoint is still there to undo and remove.
 */
#include "readsnapshot.h"

#include "ormlogging.h"
#include "query.h"
#include "sqlerror.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {
const QString Name = QStringLiteral("dravo_read");
} // namespace

ReadSnapshot::ReadSnapshot(const QSqlDatabase &db)
    : m_db(db)
{
    Query(QStringLiteral("SAVEPOINT ") + Name).exec(m_db);
    m_open = true;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_open)
        return;
    try {
        // ROLLBACK TO leaves the savepoint itself in place, so RELEASE has to follow.
        Query(QStringLiteral("ROLLBACK TO SAVEPOINT ") + Name).exec(m_db);
        Query(QStringLiteral("RELEASE SAVEPOINT ") + Name).exec(m_db);
    } catch (const SqlError &e) {
        qCWarning(lcOrm).noquote() << "Read snapshot not released:" << e.get().text();
    }
}

void ReadSnapshot::release()
{
    Query(QStringLiteral("RELEASE SAVEPOINT ") + Name).exec(m_db);
    // Not reached when RELEASE throws, so the destructor still cleans up.
    m_open = false;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
