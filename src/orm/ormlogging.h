#pragma once
// Logging category of the ORM engine ("dravo.orm"). Debug output (the SQL
// trace) is off unless switched on with QT_LOGGING_RULES.

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

Q_DECLARE_LOGGING_CATEGORY(lcOrm)

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
