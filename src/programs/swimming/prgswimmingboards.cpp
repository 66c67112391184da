// What the boards read of the swimming heats.

#include "programs/swimming/prgswimming.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<PrgSwimming::HeatLanes> PrgSwimming::lanesOfRun(int run) const
{
    return heatTable.read([&](const QMap<int, HeatLanes> &table) -> boost::optional<HeatLanes> {
        const auto heat = table.constFind(run);
        if (heat == table.constEnd())
            return boost::none;
        return *heat;
    });
}

PrgSwimming::HeatLengths PrgSwimming::lengthsOfRun(int run) const
{
    return heatLengths.read([&](const QMap<int, HeatLengths> &table) { return table.value(run); });
}

int PrgSwimming::raceLaneCount() const
{
    return laneCount;
}

bool PrgSwimming::showsSideLaps() const
{
    return isLapMode;
}

bool PrgSwimming::countsPerSide() const
{
    return isSideMode;
}

bool PrgSwimming::countsHeatLaps() const
{
    return isLapCounted;
}

bool PrgSwimming::isHeatReady() const
{
    return isReady;
}

int PrgSwimming::shownLane(int lane) const
{
    return getValueFromLaneNumber(lane);
}

uint PrgSwimming::printedLane(uint lane) const
{
    return getValueFromLaneNumber(lane);
}

int PrgSwimming::laneSideOf(int run, int lane) const
{
    return getLaneSide(run, lane);
}

bool PrgSwimming::isLaneSideTested(int run, int lane) const
{
    return isLaneSideFlagged(run, lane);
}

bool PrgSwimming::keepsStaticRanking() const
{
    return isStaticRankingOnDisplayboard();
}

void PrgSwimming::lapsOfRun(int run, uint *total, uint *done) const
{
    *total = 0;
    *done = 0;
    if (!worker)
        return;
    const SwimmingTrial trial = worker->trial(run);
    *total = trial.lapTotal;
    for (const SwimmingLane &lane : trial.lanes)
        *done = std::max({*done, lane.laps[0], lane.laps[1]});
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
