// What the serial links ask the swimming program: the lanes of the records
// and the races a partner uploads.

#include "programs/swimming/prgswimming.h"

#include "app/utils.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSwimming::laneOfBib(int run, uint bib, int &lane, bool &present) const
{
    boost::optional<SwimmingThread::LaneOfBib> found;
    withWorker([&](const SwimmingThread &w) { found = w.findLane(run, bib); });
    if (!found)
        return false;
    lane = found->lane;
    present = (found->flags & SWEnum::FLAG_LANE_PRESENTE) != 0;
    return true;
}

bool PrgSwimming::storeUploadedRace(int number, const UploadedSwimmingRace &record, bool single, uint currentRun)
{
    // A race number from a partner outside the trial table is refused.
    if (!SwimmingThread::isValidRun(number))
        return false;
    bool changed = false;
    bool receivedBefore = false;
    const bool bibs = isUsingBibNumbers;
    uploadedRaces.update([&](QMap<int, UploadedRace> &races) {
        UploadedRace &stored = races[number];
        receivedBefore = stored.received;
        stored.received = true;
        changed = stored.totalLaps != record.totalLaps || stored.heat != record.heat || stored.event != record.event
                  || stored.sex != record.sex || stored.style != record.style;
        for (int lane = 0; bibs && lane < UploadedRace::LANES; ++lane)
            changed = changed || stored.bibs[lane] != record.bibs[lane];
        stored.totalLaps = record.totalLaps;
        stored.heat = record.heat;
        stored.event = record.event;
        stored.sex = record.sex;
        stored.style = record.style;
        if (single && !changed)
            return;
        if (bibs || (single && uint(number) != currentRun))
            std::copy(record.bibs, record.bibs + UploadedRace::LANES, stored.bibs);
        if (number > 1 && !receivedBefore && (!single || uint(number) != currentRun))
            stored.rearmTime = races.value(number - 1).rearmTime;
    });
    if (!single || !changed)
        return true;
    if (uint(number) == currentRun)
        Utils::postMessage(3, 13, QVariant(), QVariant());
    Utils::postMessage(3, 15, QVariant(number), QVariant());
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
