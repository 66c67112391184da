#include "race/racelogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_LOGGING_CATEGORY(lcRace, "dravo.race")

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
