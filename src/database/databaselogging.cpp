#include "databaselogging.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

Q_LOGGING_CATEGORY(lcDatabase, "dravo.database", QtInfoMsg)

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
