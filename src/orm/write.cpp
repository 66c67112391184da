#include "write.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

void callQuery(Query &query, Connection on)
{
    on.run([&query](const QSqlDatabase &db) { query.exec(db); });
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
