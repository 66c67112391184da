#include "programs/showjumping/prgshowjumping.h"

#include "intake/raweventslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void PrgShowJumping::onAllLineStatusLockedHandle()
{
    Entities::EntityPtr<Entities::Event> reference;
    const bool running =
        status == SJEnum::HORSE_RUNNING || status == SJEnum::HORSE_RUNNING_1 || status == SJEnum::HORSE_RUNNING_2;
    if (running && onCourse)
        reference = status == SJEnum::HORSE_RUNNING_2 ? onCourse->startEventFrom100 : onCourse->startEvent;
    RawEventsListModel::handleAllLocked(reference);
}

double PrgShowJumping::calcTimePenalty(qint64 ticks, int run) const
{
    const bool secondPhase = run >= 100;
    const qint64 limit = (secondPhase ? getMaxTime2OfRun(run) : getMaxTimeOfRun(run)) * 50000;
    const qint64 perPoint = secondPhase ? secondsForPoint2 : secondsForPoint;
    if (limit == 0 || ticks <= limit || perPoint <= 0)
        return 0.0;
    return double((ticks - limit + perPoint - 1) / perPoint);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
