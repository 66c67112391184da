#include "programs/dualtimer/dualtimerlogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcDualTimer, "dravo.dualtimer")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
