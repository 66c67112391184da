#pragma once
// Logging category of the peripheral devices ("dravo.devices").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcDevices)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
