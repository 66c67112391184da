// The inputs a show-jumping race times: the start cell, the countdown's
// start (the lap line) and the finish cell.

#include "programs/showjumping/prgshowjumping.h"

#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TimingLines PrgShowJumping::timingLines() const
{
    return {{Vek3Enum::QSTART_LINE, Vek3Enum::QSTART, tr("start cell")},
            {Vek3Enum::QLAP_LINE, Vek3Enum::QLAP1, tr("countdown")},
            {Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP, tr("finish cell")}};
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
