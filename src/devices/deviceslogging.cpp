#include "devices/deviceslogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcDevices, "dravo.devices")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
