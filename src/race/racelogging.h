#pragma once
// Logging category of the running race and tick time ("dravo.race").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcRace)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
