#include "programs/traininglight/traininglightlogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcTrainingLight, "dravo.traininglight")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
