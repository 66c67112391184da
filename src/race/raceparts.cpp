#include "race/raceparts.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
// Constant-initialised, so parts installed by another file's static
// initialiser are never overwritten by this one's.
std::atomic<RaceParts *> installedParts{nullptr};
} // namespace

RaceParts *RaceParts::install(RaceParts *parts)
{
    return installedParts.exchange(parts);
}

RaceParts &RaceParts::installed()
{
    static RaceParts none;
    RaceParts *parts = installedParts.load();
    return parts ? *parts : none;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
