#include "bluetooth/btdeviceslogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcBTDevices, "dravo.bluetooth.devices")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
