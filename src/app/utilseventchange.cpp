// The bridge from a changed event to the running program's workers: the open
// race's program decides what its workers hear.

#include "app/utils.h"

#include "app/application.h"
#include "app/raceaccess.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void Utils::postEventChangeMessage(const QSharedPointer<Entities::Event> &event, bool keepBoardCommands,
                                   bool fromEventList)
{
    Q_UNUSED(keepBoardCommands)
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        return;
    RaceAccess::installed().eventChanged(*race, event, fromEventList);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
