#pragma once
// Logging category of the PC-online program and its worker ("dravo.pconline").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcPcOnline)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
