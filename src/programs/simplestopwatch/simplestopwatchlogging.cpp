#include "programs/simplestopwatch/simplestopwatchlogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcSimpleStopwatch, "dravo.simplestopwatch")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
