#include "programs/swimming/swimminglogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcSwimming, "dravo.swimming")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
