#include "programs/parallelslalom/parallelslalomlogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcParallelSlalom, "dravo.parallelslalom")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
