#include "programs/singlestart/singlestartlogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcSingleStart, "dravo.singlestart")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
