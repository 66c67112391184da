/*
 * Picks where work runs: in the session if there is one, else on the given connection, else on the
 * calling thread's own from the registry.
 */
#include "connection.h"

#include "database.h"
#include "session.h"
#include "sqlerror.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

void Connection::run(const std::function<void(const QSqlDatabase &db)> &work) const
{
    if (m_session) {
        if (!m_session->isValid())
            throw SqlError(m_session->firstError());
        try {
            work(m_session->database());
        } catch (const SqlError &e) {
            // Only a SqlError is recorded; any other exception passes through without reaching the
            // session here.
            m_session->fail(e.get());
        }
        return;
    }
    if (m_database) {
        work(*m_database);
        return;
    }
    work(Database::instance().database());
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
