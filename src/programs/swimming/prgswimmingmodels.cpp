// The swimming program's answers to the models: its lane worker's heats.

#include "programs/swimming/prgswimming.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "race/runningrace.h"

#include <QThread>
#include "programs/swimming/swimmingthread.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSwimming::holdsBackSkip(const Entities::EntityPtr<Entities::Event> &event) const
{
    if (configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI)
        return true;
    return hasWorker() && event->getLogicalChannel() != Vek3Enum::QSTART && event->getAux();
}

bool PrgSwimming::hasHeatResults() const
{
    return hasWorker();
}

boost::optional<SwimmingTrial> PrgSwimming::heatTrial(int run) const
{
    boost::optional<SwimmingTrial> trial;
    withWorker([&](const SwimmingThread &w) { trial = w.trial(run); });
    return trial;
}

// The trial change index and the event list name runs and lanes unchecked:
// one outside the table is refused here.
bool PrgSwimming::rankHeat(int run)
{
    if (!SwimmingThread::isValidRun(run))
        return false;
    RankingsListModelEx *rankings = m_race ? m_race->realTimeRankingModel : nullptr;
    // On the GUI thread the worker cannot go meanwhile, and the ranking's
    // signals reach the page at once: its handlers must find the worker
    // lock free.
    if (QThread::currentThread() == thread()) {
        if (!worker)
            return false;
        worker->calcRanking(uint(run), rankings, false);
        return true;
    }
    return withWorker([&](SwimmingThread &w) { w.calcRanking(uint(run), rankings, false); });
}

bool PrgSwimming::printHeatResults(const Entities::EntityPtr<Entities::Event> &event, int lane)
{
    if (!event || !SwimmingThread::isValidRun(int(event->getRun())) || !SwimmingThread::isValidLane(lane, true))
        return false;
    return withWorker([&](SwimmingThread &w) {
        try {
            w.printResults(SWEnum::STAMPA_STANDARD, event, uint(lane), false, nullptr, false);
        } catch (const std::exception &e) {
            // An edited touch without a time prints nothing; the edit stands.
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SwimmingThread::printResults", __FILE__,
                                               __LINE__);
        }
    });
}

void PrgSwimming::markHeatLane(int run, uint bib, int state, bool on)
{
    withWorker([&](SwimmingThread &w) { w.markLane(run, bib, state, on); });
}

uint PrgSwimming::heatLaneBib(int run, int lane) const
{
    // The placeholder of a lane without athlete too: its start carries it.
    uint bib = 0;
    if (SwimmingThread::isValidLane(lane))
        withWorker([&](const SwimmingThread &w) { bib = w.trial(run).lanes.at(std::size_t(lane)).bibNumber; });
    return bib;
}

void PrgSwimming::numberHeatLane(int run, int lane)
{
    // Lanes number their athletes: the edit that asks renumbers its events
    // itself, so only the trial's lane changes here.
    if (isUsingBibNumbers || !SwimmingThread::isValidLane(lane))
        return;
    withWorker([&](SwimmingThread &w) {
        w.updateTrial(run, [&](SwimmingTrial &t) { t.lanes.at(std::size_t(lane)).bibNumber = uint(lane); });
    });
}

// The trial is the current one (the event's own run when rowing), whatever
// run the list shows.
void PrgSwimming::recoverHeatStartTime(const Entities::EntityPtr<Entities::Event> &event, int run)
{
    // The worker pauses its loop and waits for it on this thread: the
    // worker lock must not be held meanwhile.
    if (!event || !SwimmingThread::isValidRun(run) || QThread::currentThread() != thread() || !worker)
        return;
    worker->guarded("Wenlo::Vek3::UI::PrgSwimming::recoverHeatStartTime",
                            [&] { worker->recoveryStartTime(event); });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
