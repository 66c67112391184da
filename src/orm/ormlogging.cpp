#include "ormlogging.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

Q_LOGGING_CATEGORY(lcOrm, "dravo.orm", QtInfoMsg)

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
