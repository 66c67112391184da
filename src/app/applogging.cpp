#include "app/applogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcApp, "dravo.app")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
