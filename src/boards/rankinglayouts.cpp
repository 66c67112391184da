// Ranking layouts: the members drawing them and the ids they are bound to.

#include "boards/availabledisplayboards.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::rankingLayouts()
{
    return {};
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
