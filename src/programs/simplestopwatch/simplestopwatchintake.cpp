// PrgSimpleStopwatch: what the intake asks, and what a changed event tells
// its worker.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventflags.h"
#include "programs/startlikestop.h"
#include "race/intakeimpulse.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Worker states: armed, stopped.
constexpr int STOPWATCH_ARMED = 1;
constexpr int STOPWATCH_STOPPED = 2;

} // namespace

int PrgSimpleStopwatch::routeChannel(int logicalChannel) const
{
    const bool takesStop = isStartLikeStop && worker && isStartLikeStopState(worker->status);
    if (logicalChannel == Vek3Enum::QSTART && takesStop)
        return Vek3Enum::QSTOP;
    return logicalChannel;
}

bool PrgSimpleStopwatch::checkSequence(IntakeImpulse &impulse)
{
    // An index past a list reloaded shorter chooses no course either.
    if (configuration != SSEnum::CRONO_IPPODROMI || !currentHippodromeItems())
        return true;
    // Before the worker runs nothing knows the run it would belong to: the
    // worker chooses its passage as it takes it, like any other's.
    if (!worker || !worker->isRunning()) {
        impulse.event()->setFlag(impulse.event()->getFlag() | EventFlags::LINE_UNDECIDED);
        impulse.setBranchChannel(Vek3Enum::QSTOP);
        return true;
    }
    if (worker->assignHippodromeChannel(impulse.event())) {
        // Every passage goes to the stop line; the event keeps the lap (or
        // stop) the course gave it.
        impulse.setBranchChannel(Vek3Enum::QSTOP);
        return true;
    }
    // No passage of the course: kept, timing nothing.
    impulse.recordSkip(int(impulse.race().currentRun()), IntakeImpulse::STOP_KIND);
    return false;
}

bool PrgSimpleStopwatch::keepsRunningTimeAtStop() const
{
    return worker && worker->status == STOPWATCH_STOPPED;
}

bool PrgSimpleStopwatch::clearsRunningTimeAtStart() const
{
    const int code = configuration;
    return (code == 1 || code == 2) && worker && worker->status == STOPWATCH_ARMED;
}

void PrgSimpleStopwatch::eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event,
                                      bool fromEventList)
{
    if (!fromEventList || !event) {
        TimingProgram::eventChanged(race, event, fromEventList);
        return;
    }
    const QVariant wrapped = QVariant::fromValue(event);
    if (event->getFlag() & EventBits::ANN_FLAG) {
        Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, wrapped);
        return;
    }
    QVariant value1 = wrapped;
    QVariant value2;
    if (Utils::findMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, value1, value2, false))
        return;
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
