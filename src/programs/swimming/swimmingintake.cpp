// PrgSwimming: what the intake asks. A lap input the heat's worker does not
// take is a touch of the start, or is recorded as a skipped lap.

#include "programs/swimming/prgswimming.h"

#include "app/utils.h"
#include "models/resultslistmodel.h"
#include "programs/eventchange.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// A lap within this time of the heat's start, once the run has counted
// its touches, is the touch of the start.
constexpr qint64 START_WINDOW = 100000;
constexpr int TOUCHES_COUNTED = 3;
// The worker's result setting that lists skipped laps as results.
constexpr int RESULTS_WITH_SKIPS = 2;

} // namespace

ImpulseTaken PrgSwimming::takeImpulse(IntakeImpulse &impulse, int lineKind)
{
    if (lineKind != IntakeImpulse::LAP_KIND || isRowing())
        return ImpulseTaken::Left;
    RunningRace &race = impulse.race();
    const int run = int(race.currentRun());
    bool takes = false;
    Entities::EntityPtr<Entities::Event> heatStart;
    SwimmingThread::RunRecord record;
    int resultSetting = 0;
    const bool working = withWorker([&](const SwimmingThread &w) {
        takes = w.checkEvent(impulse.event(), run);
        heatStart = w.getPendingStart();
        record = w.runRecord(run);
        resultSetting = w.resultSetting;
    });
    if (!working || takes)
        return ImpulseTaken::Left;
    if (!heatStart) {
        impulse.confirm();
        return ImpulseTaken::Finished;
    }
    const boost::optional<qint64> startTicks = heatStart->getTicks();
    if (record.counter >= TOUCHES_COUNTED && startTicks && impulse.event()->getTicks_() - *startTicks < START_WINDOW) {
        impulse.confirm();
        return ImpulseTaken::Finished;
    }
    const Entities::EntityPtr<Entities::Event> skipped = impulse.recordSkip(run, IntakeImpulse::LAP_KIND);
    if (resultSetting == RESULTS_WITH_SKIPS && race.resultsModel)
        race.resultsModel->addResults(skipped);
    return ImpulseTaken::Finished;
}

bool PrgSwimming::beepsLap(int run) const
{
    if (configuration != SWEnum::CONFIGURAZIONE_CLIMBING || run == 0)
        return true;
    // A climbing run beeps only the laps its worker asks for.
    bool beeps = false;
    withWorker([&](const SwimmingThread &w) { beeps = w.runRecord(run).isLapBeep; });
    return beeps;
}

void PrgSwimming::eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList)
{
    Q_UNUSED(race)
    if (!fromEventList || !event || EventChange::isIgnored(*event))
        return;
    if (event->getAux())
        Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, QVariant::fromValue<qint64>(*event->getAux()),
                           QVariant::fromValue<qint64>(event->getRun()));
    else
        Utils::postMessage(PROGRAM_QUEUE, EventChange::RECOMPUTE_MESSAGE, QVariant::fromValue<qint64>(event->getRun()));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
