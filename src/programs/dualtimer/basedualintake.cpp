// PrgBaseDual and PrgDualTimer: what the intake asks of the two-lane
// programs.

#include "programs/dualtimer/prgdualtimer.h"

#include "entities/dualtimeritem.h"
#include "models/dualtimeritemslistmodelex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<RunningTimeCandidates> PrgBaseDual::runningTimeCandidates(int channel, int bib, int run) const
{
    Q_UNUSED(channel)
    RunningTimeCandidates candidates;
    if (bib != 0)
        candidates.bibs << bib;
    else
        candidates.bibs << laneBib(0) << laneBib(1);
    candidates.run = run;
    return candidates;
}

int PrgDualTimer::queuedLane(bool stopLine) const
{
    // The stop takes the first icon before the way down, the lap the one
    // before the way up.
    const DualTimerItemsListModelEx *queue = stopLine ? listBeforeDown : listBeforeUp;
    const auto item = queue ? queue->get(0) : Entities::EntityPtr<Entities::DualTimerItem>();
    return item ? int(item->getItemIndex()) : -1;
}

bool PrgDualTimer::holdsLane(int lane, bool stopLine) const
{
    // With half turns, lanes A and C are held at their stop and B and D at
    // their lap, or the other way round after a change of track.
    const bool secondLaneOfPair = lane % 2 == 1;
    return isHandleHalfTurn && isChangeTrackAfterStart == (secondLaneOfPair == stopLine);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
