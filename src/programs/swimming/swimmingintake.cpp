// PrgSwimming: what the intake asks. A lap input the heat's worker does not
// take is the push of a backstroke start, or is recorded as a skipped lap.

#include "programs/swimming/prgswimming.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/resultslistmodel.h"
#include "programs/eventchange.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// A lap within this time of the heat's start may be the start's push.
constexpr qint64 START_WINDOW = 100000;
constexpr int AUX_LINE = 4;

} // namespace

ImpulseTaken PrgSwimming::takeImpulse(IntakeImpulse &impulse, int lineKind)
{
    if (lineKind != IntakeImpulse::LAP_KIND || isRowing())
        return ImpulseTaken::Left;
    RunningRace &race = impulse.race();
    // The aux line's finish has no lane: the loop takes it as it is.
    if (impulse.event()->getPhysicalChannel() == AUX_LINE
        && race.getPhysic2Logic(AUX_LINE) == uint(Vek3Enum::QLAP_GENERIC))
        return ImpulseTaken::Left;
    const int run = int(race.currentRun());
    bool takes = false;
    Entities::EntityPtr<Entities::Event> heatStart;
    bool startPush = false;
    bool startUnderWay = false;
    const bool working = withWorker([&](SwimmingThread &w) {
        takes = w.classifyImpulse(run, impulse.event()) != 0;
        heatStart = w.getPendingStart();
        startPush = w.takesStartPushes(run);
        startUnderWay = heatStart && !w.trial(run).startEvent;
    });
    if (!working || takes)
        return ImpulseTaken::Left;
    if (heatStart) {
        const boost::optional<qint64> startTicks = heatStart->getTicks();
        if (startPush && startTicks && impulse.event()->getTicks_() - *startTicks < START_WINDOW) {
            impulse.confirm();
            return ImpulseTaken::Finished;
        }
    }
    // The worker is still starting the heat, or has not taken its start yet
    // (it waits behind an operator's action): no lane is armed yet, so only
    // the worker, after the start, can tell a touch from a stray lap. It
    // takes the earlier start first.
    if (startUnderWay || (!heatStart && RawEventsListModel::hasEvents(RawEventsListModel::START_BUFFER)))
        return ImpulseTaken::Left;
    // With no start at all the touch is kept as a skipped lap, as one on a
    // lane that is not armed.
    const Entities::EntityPtr<Entities::Event> skipped = impulse.recordSkip(run, IntakeImpulse::LAP_KIND);
    if (rightMenuMode == SWEnum::TIME_SEQUENCE && race.resultsModel)
        race.resultsModel->addResults(skipped);
    return ImpulseTaken::Finished;
}

bool PrgSwimming::beepsLap(int run) const
{
    if (configuration != SWEnum::CONFIGURAZIONE_CLIMBING || run == 0)
        return true;
    bool beeps = false;
    withWorker([&](const SwimmingThread &w) { beeps = w.beepsLaps(run); });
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
