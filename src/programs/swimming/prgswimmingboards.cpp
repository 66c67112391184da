// What the boards read of the swimming heats.

#include "programs/swimming/prgswimming.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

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

// The flag starts as false because withWorker may not run its callback, so without a worker the
// lane side counts as not tested.
bool PrgSwimming::isLaneSideTested(int run, int lane) const
{
    bool flagged = false;
    withWorker([&](const SwimmingThread &w) { flagged = w.isLaneSideFlagged(run, lane); });
    return flagged;
}

bool PrgSwimming::keepsStaticRanking() const
{
    return isStaticRankingOnDisplayboard();
}

// Both outputs are cleared first, so an invalid run or a page without a worker gives 0 of 0 laps.
// The pointers are written without a check and must not be null.
void PrgSwimming::lapsOfRun(int run, uint *total, uint *done) const
{
    *total = 0;
    *done = 0;
    if (!SwimmingThread::isValidRun(run))
        return;
    withWorker([&](const SwimmingThread &w) {
        w.readTrial(run, [&](const SwimmingTrial &trial) {
            *total = uint(trial.totalLaps);
            // The laps done are those of the furthest lane, taken over both touchpad sides. Lanes
            // with side counts 3 and 2, then 4 and 3, give 4.
            for (const SwimmingLane &lane : trial.lanes)
                *done = std::max({*done, lane.touchpadLap[0], lane.touchpadLap[1]});
        });
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
