#include "boards/runningdisplayboard.h"

#include "race/datetime.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool RunningDisplayboard::getRunningTime(int key, qint64 &ticks) const
{
    const RunningTimeEntry entry = runningTimes.value(key);
    if (entry.bib == 0)
        return false;
    ticks = DateTime::getDateTime() - entry.startTicks;
    return true;
}

void RunningDisplayboard::updateRequestedAthlete()
{
    const Shown wanted = requested.get();
    const Shown current = shown.get();
    if (wanted.bib == current.bib && wanted.run == current.run)
        return;
    shown.set(wanted);
    emit requestedAthleteShown();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
