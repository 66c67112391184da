#pragma once

#include "orm/session.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// One unit of work on the calling thread's connection to the open race
// database, or on the given connection to another race file: committed when
// its scope ends normally, rolled back when an exception leaves it or a
// statement failed (see Orm::Session).
class DbSession : public Orm::Session
{
public:
    DbSession();
    explicit DbSession(const QSqlDatabase &db);
    ~DbSession() override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
