#pragma once
// Logging category of the race-database files ("dravo.database").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
