#pragma once
// The swimming program's logging category.

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcSwimming)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
