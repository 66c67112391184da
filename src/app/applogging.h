#pragma once
// Logging category of the application core ("dravo.app"). Debug messages are
// on: the start-up and shutdown steps log at debug level.

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
