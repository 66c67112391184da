#pragma once
// Logging category of the timing intake and the operator input ("dravo.intake").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcIntake)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
