#pragma once
// Logging category of the serial link and the other lines ("dravo.links").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcLinks)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
