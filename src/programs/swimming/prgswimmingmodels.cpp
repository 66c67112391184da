// The swimming program's answers to the models: its lane worker's heats.

#include "programs/swimming/prgswimming.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "programs/swimming/swimmingthread.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSwimming::holdsBackSkip(const Entities::EntityPtr<Entities::Event> &event) const
{
    if (configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI)
        return true;
    return worker && event->getLogicalChannel() != Vek3Enum::QSTART && event->getAux();
}

boost::optional<SwimmingTrial> PrgSwimming::heatTrial(int run) const
{
    return worker ? boost::optional<SwimmingTrial>(worker->trial(run)) : boost::none;
}

bool PrgSwimming::rankHeat(int run)
{
    if (!worker)
        return false;
    worker->calcRanking(run);
    return true;
}

bool PrgSwimming::printHeatResults(int run, int lane)
{
    if (!worker)
        return false;
    worker->printResults(run, lane);
    return true;
}

void PrgSwimming::markHeatLane(int run, uint bib, int state, bool on)
{
    if (worker)
        worker->markLane(run, bib, state, on);
}

uint PrgSwimming::heatLaneBib(int run, int lane) const
{
    return worker ? worker->laneBib(run, lane) : 0;
}

void PrgSwimming::numberHeatLane(int run, int lane)
{
    if (!isUsingBibNumbers && worker)
        worker->setLaneBib(run, lane, uint(lane));
}

void PrgSwimming::recoverHeatStartTime(const Entities::EntityPtr<Entities::Event> &event, int run)
{
    if (worker)
        worker->recoverStartTime(event, run);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
