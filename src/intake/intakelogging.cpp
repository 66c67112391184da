#include "intake/intakelogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcIntake, "dravo.intake")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
