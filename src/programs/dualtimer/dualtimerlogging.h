#pragma once
// Logging category of the dual-timer program and its worker ("dravo.dualtimer").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcDualTimer)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
