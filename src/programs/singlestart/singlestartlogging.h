#pragma once
// Logging category of the single-start program and its line workers ("dravo.singlestart").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcSingleStart)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
