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
    return int(totalLanes);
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
    return int(getValueFromLaneNumber(uint(lane)));
}

uint PrgSwimming::printedLane(uint lane) const
{
    return getValueFromLaneNumber(lane);
}

int PrgSwimming::laneSideOf(int run, int lane) const
{
    return getLaneSide(uint(run), uint(lane));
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
    if (!SwimmingThread::isValidRun(run))
        return;
    withWorker([&](const SwimmingThread &w) {
        w.readTrial(run, [&](const SwimmingTrial &trial) {
            *total = uint(trial.totalLaps);
            for (const SwimmingLane &lane : trial.lanes)
                *done = std::max({*done, lane.touchpadLap[0], lane.touchpadLap[1]});
        });
    });
}

int PrgSwimming::laneSideFlags(int run, int lane) const
{
    if (lane < 1 || lane > 10)
        return 0;
    const int side = getLaneSide(uint(run), uint(lane));
    return heatTable.read([&](const QMap<int, HeatLanes> &table) {
        return table.value(run).at(std::size_t(lane - 1)).sideFlags.at(std::size_t(side & 1));
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
