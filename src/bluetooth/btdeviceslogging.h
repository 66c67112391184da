#pragma once
// Logging category of the Bluetooth device commands ("dravo.bluetooth.devices").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcBTDevices)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
