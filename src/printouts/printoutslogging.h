#pragma once
// Logging category of the printer and its printouts ("dravo.printouts").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcPrintouts)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
