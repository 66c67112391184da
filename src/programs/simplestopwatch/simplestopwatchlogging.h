#pragma once
// Logging category of the simple-stopwatch program and its worker ("dravo.simplestopwatch").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcSimpleStopwatch)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
