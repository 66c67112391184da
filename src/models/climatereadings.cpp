#include "models/climatereadings.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
// Constant-initialised, so an implementation installed by another file's
// static initialiser is never overwritten by this one's.
std::atomic<ClimateReadings *> installedReadings{nullptr};
} // namespace

ClimateReadings *ClimateReadings::install(ClimateReadings *readings)
{
    return installedReadings.exchange(readings);
}

ClimateReadings &ClimateReadings::installed()
{
    static ClimateReadings none;
    ClimateReadings *readings = installedReadings.load();
    return readings ? *readings : none;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
