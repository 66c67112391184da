#include "programs/pconline/pconlinelogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcPcOnline, "dravo.pconline")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
