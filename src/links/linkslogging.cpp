#include "links/linkslogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcLinks, "dravo.links")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
