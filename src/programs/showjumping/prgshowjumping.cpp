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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
