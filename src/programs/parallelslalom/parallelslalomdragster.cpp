// ParallelSlalomThread: the dragster start light. While both tracks wait for
// their start, each pass reads the light's inputs of the two lanes: a change
// drives the lamps, or in a running sequence becomes a lamp event of the lane
// for the start check; both lanes ready for more than 2 s arm the automatic
// sequence. A lamp event takes the road of any input (a journal row, then
// the front of the Start buffer), pushed once the light's mutex is released.
// The lamps go to the external light on the light's serial output.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/journaledinput.h"
#include "intake/raweventslistmodel.h"
#include "models/eventcopy.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <mutex>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Both lanes ready this long (2 s, exclusive) arm the sequence.
constexpr qint64 STAGED_TICKS = 100000;

struct Lane
{
    bool a;
    bool b;
    bool c;
    bool ready() const { return a && !b && c; }
};

// Group 1 (the first three inputs) is track 2's lane, group 2 track 1's.
Lane laneOf(const ParallelSlalomThread::StartLightInputs &inputs, int group)
{
    const std::size_t at = group == 1 ? 0 : 3;
    return Lane{inputs[at], inputs[at + 1], inputs[at + 2]};
}

bool differs(const ParallelSlalomThread::StartLightInputs &x, const ParallelSlalomThread::StartLightInputs &y,
             int group)
{
    const std::size_t at = group == 1 ? 0 : 3;
    return x[at] != y[at] || x[at + 1] != y[at + 1] || x[at + 2] != y[at + 2];
}

} // namespace

int ParallelSlalomThread::printStartCheck(const EventPtr &event, int bib, int run, const EventPtr &start,
                                          boost::optional<qint64> &reactionA, boost::optional<qint64> &reactionB)
{
    reactionA = boost::none;
    reactionB = boost::none;
    Sema *const light = m_sema;
    if (!light)
        return 0;
    const boost::optional<unsigned> shown = bib > 0 && bib != NO_BIB ? boost::optional<unsigned>(unsigned(bib)) : boost::none;
    return light->printStartCheck(event, shown, run, &start, &reactionA, &reactionB) ? 1 : 0;
}

void ParallelSlalomThread::watchStartLight()
{
    StartLightInputs inputs{};
    dragsterInput = readStartLightInputs ? readStartLightInputs(inputs) : 0;
    const Lane group1 = laneOf(inputs, 1);
    const Lane group2 = laneOf(inputs, 2);
    const bool l1 = group1.a && !group1.b;
    const bool l2 = group1.c;
    const bool l3 = group2.a && !group2.b;
    const bool l4 = group2.c;
    Sema *const light = m_sema;
    if (dragsterInput != dragsterAppliedInput) {
        dragsterAppliedInput = dragsterInput;
        std::vector<std::pair<EventPtr, int>> lampEvents;
        if (light && !light->isOff()) {
            if (light->offMode == 0) {
                light->sendSerialLights(l1, l2, l3, l4);
            } else {
                std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
                const boost::optional<int> step = light->currentStep();
                if (step && *step == 0) {
                    light->offMode = 0;
                    light->startTime = boost::none;
                    light->clearActivationTime();
                    light->sendSerialLights(l1, l2, l3, l4);
                    dragsterAppliedInput = 0;
                } else if (step && (*step == 1 || *step == 2)) {
                    const qint64 at = DateTime::roundTimeLowPrecision(DateTime::getDateTime());
                    const auto lamp = [&](int channel) {
                        auto event = EventPtr::create(newEventId());
                        if (m_race)
                            event->setidRace(m_race->race());
                        event->setTicks(at);
                        event->setPhysicalChannel(0);
                        event->setLogicalChannel(channel);
                        lampEvents.emplace_back(event, channel);
                    };
                    // One event a lane that changed.
                    if (differs(inputs, m_appliedInputs, 1))
                        lamp(LAMP_CHANNEL_2);
                    if (differs(inputs, m_appliedInputs, 2))
                        lamp(LAMP_CHANNEL_1);
                }
            }
        }
        for (const auto &lamp : lampEvents)
            pushJournaledInput(RawEventsListModel::START_BUFFER, lamp.first, lamp.second);
        m_appliedInputs = inputs;
        if ((bibNumber2 == NO_BIB || group1.ready()) && (bibNumber1 == NO_BIB || group2.ready()))
            DateTime::setNow(stagedSince);
        else
            stagedSince = boost::none;
    } else if (stagedSince && light && light->offMode == 0 && !light->isOff() && !light->sequenceBase()) {
        std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
        qint64 now = 0;
        DateTime::currentTicks(now);
        const int mode = m_prg ? int(m_prg->dragsterMode) : -1;
        if (now - *stagedSince > STAGED_TICKS
            && (mode == PSEnum::DRAGSTER_PARTENZA_SPORT || mode == PSEnum::DRAGSTER_PARTENZA_PRO)) {
            // The sequence waits at its first step; the activation starts it now.
            light->startAutoSequence();
            light->setStartReference(now);
        }
    }
    if (light && !light->isOff()) {
        emit semaRadioButtonChanged(0, l1);
        emit semaRadioButtonChanged(1, l2);
        emit semaRadioButtonChanged(2, l3);
        emit semaRadioButtonChanged(3, l4);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
