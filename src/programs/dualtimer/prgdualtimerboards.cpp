// What the boards read of the dual timer.

#include "programs/dualtimer/prgdualtimer.h"

#include "entities/dtenum.h"
#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// While both lanes run the running-time flags come per lane.
bool PrgDualTimer::holdsRunningTimeFlag() const
{
    return pairState == 2;
}

bool PrgDualTimer::isQuadSkating() const
{
    return configuration == DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD;
}

bool PrgDualTimer::isRally() const
{
    return configuration == DTEnum::CONFIGURATIONE_RALLY;
}

// With reversed tracks the couple swaps tracks on every other lap: the
// fewest laps of a track still running tell which side is first.
int PrgDualTimer::trackAfterLaps(int current, uint lapToBeStop) const
{
    if (!isReverseTrack || isChangeTrackAfterStart || isHandleHalfTurn)
        return current;
    const uint flags = trackFlagBits;
    uint count = NO_LAP;
    const uint redLap = laneLaps[0];
    if (!(flags & Vek3Enum::QPISTA_R))
        count = redLap == NO_LAP ? lapToBeStop - 1 : redLap;
    if (!(flags & Vek3Enum::QPISTA_B)) {
        const uint blueLap = laneLaps[1];
        if (blueLap == NO_LAP) {
            if ((flags & Vek3Enum::QPISTA_R) || redLap == NO_LAP)
                count = lapToBeStop - 1;
        } else if (blueLap < count) {
            count = blueLap;
        }
    }
    if (count % 2 == 1)
        return current;
    return current == Vek3Enum::QPISTA_R ? Vek3Enum::QPISTA_B : Vek3Enum::QPISTA_R;
}

QString PrgDualTimer::extraLaneBibText(int item) const
{
    return getItemBibText(item);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
