#pragma once
// RunningRace::visitProgram, for the sources of RunningRace that act on the
// one program object of the open race.

#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class Visit>
bool RunningRace::visitProgram(Visit &&visit)
{
    if (PrgSingleStart *program = prgPsegStart ? prgPsegStart : prgSingleStart ? prgSingleStart : prgGroupStart)
        visit(*program);
    else if (prgSimpleStopwatch)
        visit(*prgSimpleStopwatch);
    else if (prgPcOnline)
        visit(*prgPcOnline);
    else if (prgShowJumping)
        visit(*prgShowJumping);
    else if (prgSwimming)
        visit(*prgSwimming);
    else if (prgParallelSlalom)
        visit(*prgParallelSlalom);
    else if (prgDualTimer)
        visit(*prgDualTimer);
    else if (prgTrainingLight)
        visit(*prgTrainingLight);
    else if (prgVintageCarsTraining)
        visit(*prgVintageCarsTraining);
    else
        return false;
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
