// PrgParallelSlalom: what the intake asks. The lanes' lines change sides
// while the left track is on its initial side, and a lane whose worker waits
// for its stop takes its start line as the stop.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "entities/vek3enum.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/startlikestop.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint INITIAL_SIDE = 0x40000000;
// The start mode whose starts keep their lanes.
constexpr int START_MODE_SAME_LANES = 1;

} // namespace

int PrgParallelSlalom::laneChannel(int logicalChannel) const
{
    int channel = logicalChannel;
    if (leftTrackSide == INITIAL_SIDE) {
        if (channel == Vek3Enum::QLAP2)
            channel = Vek3Enum::QSTOP;
        else if (channel == Vek3Enum::QSTOP)
            channel = Vek3Enum::QLAP2;
        // Only the numbered laps change sides: the markers above them (aux,
        // manual, generic lap) keep their meaning.
        else if (channel > Vek3Enum::QLAP2 && channel <= Vek3Enum::QMAX_LAP_NUMBER)
            channel = channel % 2 == 1 ? channel + 1 : channel - 1;
        else if ((channel == Vek3Enum::QSTART || channel == Vek3Enum::QLAP1) && startMode != START_MODE_SAME_LANES)
            channel = channel == Vek3Enum::QSTART ? Vek3Enum::QLAP1 : Vek3Enum::QSTART;
    }
    return channel;
}

int PrgParallelSlalom::routeChannel(int logicalChannel) const
{
    int channel = laneChannel(logicalChannel);
    const ParallelSlalomThread *laneWorker = isStartLikeStop ? worker.load() : nullptr;
    if (channel == Vek3Enum::QSTART && laneWorker && isStartLikeStopState(laneWorker->status1))
        channel = Vek3Enum::QSTOP;
    if (channel == Vek3Enum::QLAP1 && laneWorker && isStartLikeStopState(laneWorker->status2))
        channel = Vek3Enum::QLAP2;
    return channel;
}

int PrgParallelSlalom::lockedLineChannel(int routedChannel) const
{
    // The worker locks a line by the channel it has before the lanes swap
    // sides (the swap is its own inverse), so an input is held by the same.
    return laneChannel(routedChannel);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
