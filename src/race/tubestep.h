#pragma once
// One step of a vintage-cars tube sequence, as the race parameters store it
// (StructuredListText).

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TubeStep
{
    int fromTube = 0;
    int toTube = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
