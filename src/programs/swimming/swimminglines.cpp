// The inputs a swimming race times: the start, and each lane's input on the
// first pool side as the configuration's channel map gives it (its touch
// pad, else its first manual button).

#include "programs/swimming/prgswimming.h"

#include "entities/vek3enum.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "race/runningrace.h"

#include <map>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint SECOND_SIDE = 100;
constexpr uint FIRST_TOUCHPAD = 31;
constexpr uint LAST_TOUCHPAD = 40;

bool isTouchpad(uint logical)
{
    return logical % SECOND_SIDE >= FIRST_TOUCHPAD && logical % SECOND_SIDE <= LAST_TOUCHPAD;
}

} // namespace

TimingLines PrgSwimming::timingLines() const
{
    TimingLines lines{{Vek3Enum::QSTART_LINE, Vek3Enum::QSTART, tr("start")}};
    if (!m_race)
        return lines;
    // Per lane the input chosen so far, a touch pad before any other.
    std::map<int, TimingLine> lanes;
    const QMap<int, uint> map = m_race->physic2logic.get();
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        const uint logical = entry.value();
        if (!SwimmingConfigurations::isLaneChannel(logical) || logical >= SECOND_SIDE)
            continue;
        const int lane = SwimmingConfigurations::laneOfChannel(logical);
        const auto found = lanes.find(lane);
        if (found != lanes.end() && (isTouchpad(found->second.logicalChannel) || !isTouchpad(logical)))
            continue;
        lanes[lane] = TimingLine{entry.key(), logical, tr("lane %1").arg(lane)};
    }
    for (const auto &lane : lanes)
        lines.append(lane.second);
    return lines;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
