// What the boards read of the parallel slalom.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "entities/psenum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgParallelSlalom::runsWithoutStart() const
{
    return startMode == PSEnum::START_NON_PRESENTE;
}

// Without a start the second track sets the flag.
bool PrgParallelSlalom::holdsRunningTimeFlag() const
{
    return runsWithoutStart();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
