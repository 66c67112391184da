// The inputs a dual-timer race times: the start, and the two lines the
// tracks' passages cross, the down line on the stop channel and the up line
// on the second lap channel. The lap line's channel is no passage here.

#include "programs/dualtimer/prgdualtimer.h"

#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TimingLines PrgDualTimer::timingLines() const
{
    return {{Vek3Enum::QSTART_LINE, Vek3Enum::QSTART, tr("start")},
            {Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP, tr("down line")},
            {Vek3Enum::QAUX_LINE, Vek3Enum::QLAP2, tr("up line")}};
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
