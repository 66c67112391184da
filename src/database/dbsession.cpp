/*
 * The constructors only choose the connection, the calling thread's own or the one given;
 * Orm::Session does the rest.
 */
#include "dbsession.h"

#include "orm/database.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

DbSession::DbSession()
    : Orm::Session(Orm::Database::instance().database())
{
}

DbSession::DbSession(const QSqlDatabase &db)
    : Orm::Session(db)
{
}

DbSession::~DbSession() = default;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
