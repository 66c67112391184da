// The inputs a parallel-slalom race times, each named by what it times for
// the race's sides: the start line, the lap line (a second start), the stop
// line and the aux line. With the tracks' initial sides the lanes swap the
// lines (laneChannel): the name follows the track the line then times.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "entities/psenum.h"
#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TimingLines PrgParallelSlalom::timingLines() const
{
    const auto nameOf = [this](uint logical) {
        switch (laneChannel(int(logical))) {
        case Vek3Enum::QSTART:
            // One start for both tracks, or the first track's own.
            return startMode == PSEnum::START_UNICO ? tr("start") : tr("start %1").arg(getTrackColorString(0));
        case Vek3Enum::QLAP1:
            return tr("start %1").arg(getTrackColorString(1));
        case Vek3Enum::QSTOP:
            return tr("finish %1").arg(getTrackColorString(0));
        default:
            return tr("finish %1").arg(getTrackColorString(1));
        }
    };
    TimingLines lines;
    for (const auto &line : {std::make_pair(Vek3Enum::QSTART_LINE, uint(Vek3Enum::QSTART)),
                             std::make_pair(Vek3Enum::QLAP_LINE, uint(Vek3Enum::QLAP1)),
                             std::make_pair(Vek3Enum::QSTOP_LINE, uint(Vek3Enum::QSTOP)),
                             std::make_pair(Vek3Enum::QAUX_LINE, uint(Vek3Enum::QLAP2))})
        lines.append({int(line.first), line.second, nameOf(line.second)});
    return lines;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
