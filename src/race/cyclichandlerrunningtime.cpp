// CyclicHandler: the running time of the athlete on course of the open race.

#include "race/cyclichandler.h"

#include "app/application.h"
#include "entities/wenloexception.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The running time starts 50 ms after its event, and is refreshed every
// 100 ms at any tick of the period.
constexpr qint64 RUNNING_TIME_DELAY = 2500;
constexpr uint RUNNING_TIME_PERIOD_MS = 100;
constexpr qint64 RUNNING_TIME_WINDOW = 5000;
constexpr uint RUNNING_TIME_SLOT_RANGE = 0;

bool showsRunTime(Vek3Enum::DisplayMode mode)
{
    switch (mode) {
    case Vek3Enum::SHOW_MANCHE:
    case Vek3Enum::SHOW_LAP:
    case Vek3Enum::SHOW_COUNTDOWN:
    case Vek3Enum::SHOW_GROUP:
    case Vek3Enum::SHOW_FORERUNNER:
        return true;
    default:
        return false;
    }
}

// The reference of the running time in the display mode; false: the mode
// shows no running time, or nobody is on course.
bool runningTimeReference(const TimingProgram &program, Vek3Enum::DisplayMode mode, qint64 &reference)
{
    const boost::optional<qint64> origin = program.runningTimeOrigin();
    if (!origin)
        return false;
    reference = *origin + RUNNING_TIME_DELAY;

    if (mode == Vek3Enum::SHOW_TOTAL) {
        reference -= program.runningTimeTotalOffset();
        return true;
    }
    if (const boost::optional<qint64> phaseOffset = program.runningTimePhaseOffset()) {
        reference -= *phaseOffset;
        return true;
    }
    return showsRunTime(mode);
}

} // namespace

void CyclicHandler::enableRunningTimeCyclicEvent(Vek3Enum::DisplayMode mode, bool onlyIfChanged)
{
    try {
        const QSharedPointer<RunningRace> race = currentRunningRace();
        const ProgramHold program = race ? race->program() : ProgramHold();
        if (!program)
            return;
        qint64 reference = 0;
        if (!runningTimeReference(*program, mode, reference))
            return;
        if (onlyIfChanged) {
            const std::lock_guard<std::mutex> locker(m_mutex);
            const boost::optional<unsigned> slot = m_cyclicEvents[RUNNING_TIME_EVENT];
            if (slot && m_slots[*slot].record.referenceTime == reference)
                return;
        }
        startCyclicEvent(RUNNING_TIME_EVENT, 0, reference, RUNNING_TIME_PERIOD_MS, RUNNING_TIME_SLOT_RANGE,
                         program->runningTimeRefresh(), RUNNING_TIME_WINDOW);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::CyclicHandler::enableRunningTimeCyclicEvent",
                                           __FILE__, __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
