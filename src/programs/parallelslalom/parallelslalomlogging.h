#pragma once
// Logging category of the parallel-slalom program and its worker ("dravo.parallelslalom").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcParallelSlalom)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
