/*
 * Computes a running time from its stored start at each call; without a bib, ticks is left
 * unchanged.
 */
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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
