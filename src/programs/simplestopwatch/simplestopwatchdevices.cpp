// What the simple stopwatch answers to the devices.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The hippodrome sequences take no receivers' inputs.
bool PrgSimpleStopwatch::activatesPennets() const
{
    return getConfiguration() != SSEnum::CRONO_IPPODROMI;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
