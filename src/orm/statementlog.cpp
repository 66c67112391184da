/*
 * Keeps the calling thread's live logs as a linked list from the innermost outwards, and record()
 * appends each statement to all of them.
 */
#include "statementlog.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {
thread_local StatementLog *innermost = nullptr;
} // namespace

StatementLog::StatementLog()
    : m_outer(innermost)
{
    innermost = this;
}

StatementLog::~StatementLog()
{
    // Restoring the outer log is right only when logs are destroyed newest first, as scopes do.
    innermost = m_outer;
}

QStringList StatementLog::statements(const QString &keyword) const
{
    QStringList result;
    for (const QString &sql : m_statements) {
        if (sql.trimmed().startsWith(keyword, Qt::CaseInsensitive))
            result.append(sql);
    }
    return result;
}

void StatementLog::record(const QString &sql)
{
    for (StatementLog *log = innermost; log; log = log->m_outer)
        log->m_statements.append(sql);
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
