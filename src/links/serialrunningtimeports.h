#pragma once
// The serial link's running-time ports on a timing input: a port armed for
// one of the candidates starts its running time (or, with its finish time
// already there, stops and sends at once); a port waiting for the stop takes
// the finish time and sends, except on a generic lap, which is a split.
//
// Thread rules: the intake's thread; each port's state is guarded.

#include "intake/runningtimeoutputs.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Serial;

void takeRunningTimeImpulse(Serial &serial, const RunningTimeOutputs::PortImpulse &impulse,
                            const RunningTimeCandidates &candidates);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
