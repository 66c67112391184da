// What the serial links ask the show-jumping program: a run's settings and
// the bib a handheld names.

#include "programs/showjumping/prgshowjumping.h"

#include "app/utils.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void PrgShowJumping::takeHandheldBib(uint bib)
{
    const int phase = workerPhase;
    if (phase == 0 || phase == 2 || phase == 3) {
        workerBib = bib;
        Utils::postMessage(3, 13, QVariant(), QVariant());
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
