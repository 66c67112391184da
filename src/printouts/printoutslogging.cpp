#include "printouts/printoutslogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcPrintouts, "dravo.printouts")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
