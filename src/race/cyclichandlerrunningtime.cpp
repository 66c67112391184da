// CyclicHandler: the running time of the athlete on course of the open race.

#include "race/cyclichandler.h"

#include "app/application.h"
#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// The running time starts 50 ms after its event, and is refreshed every
// 100 ms at any tick of the period.
constexpr qint64 RUNNING_TIME_DELAY = 2500;
constexpr uint RUNNING_TIME_PERIOD_MS = 100;
constexpr qint64 RUNNING_TIME_WINDOW = 5000;
constexpr uint RUNNING_TIME_SLOT_RANGE = 0;
constexpr qint64 AUX_BIT_FLAG = 8;
// Annulled, did not arrive, disqualified.
constexpr qint64 AUX_SEARCH_EXCLUDED_FLAGS = 800;
constexpr int RUNS_OF_SECOND_PHASE = 100;
// In a training table, an entry whose running time is shown.
constexpr int TRAINING_RUNNING_STATE = 0x18;
constexpr int SIMPLE_STOPWATCH_MODE_1 = 1;
constexpr int SHOW_JUMPING_PHASE_MODE = 1;

boost::optional<qint64> ticksOf(const EventPtr &event)
{
    return event ? event->getTicks() : boost::none;
}

PrgSingleStart *singleStartOf(const RunningRace &race)
{
    return race.prgSingleStart ? race.prgSingleStart : race.prgGroupStart;
}

// The origin of a show-jumping running time: the start of the horse on
// course, less the countdown when it started from one, or the aux passage
// that ended the countdown.
boost::optional<qint64> showJumpingOrigin(const RunningRace &race, const PrgShowJumping &program)
{
    const PrgShowJumping::OnCourse &onCourse = *program.onCourse;
    const EventPtr start = race.currentRun() < RUNS_OF_SECOND_PHASE ? onCourse.startEvent : onCourse.startEventFrom100;
    boost::optional<qint64> origin = ticksOf(start);
    if (!origin)
        return boost::none;
    const bool fromCountdown = start->getFlag() & AUX_BIT_FLAG;
    if (fromCountdown) {
        const qint64 countdown = start->getRun() < RUNS_OF_SECOND_PHASE ? program.countdown : program.countdownFrom100;
        *origin -= countdown * DateTime::QSEC1;
    }
    if (onCourse.auxReference != 0 && race.eventsModel) {
        const EventPtr aux = race.eventsModel->findEvent(QVariant(), int(start->getBibNumber()), int(start->getRun()),
                                                         Vek3Enum::QAUX, EventPtr(), AUX_BIT_FLAG,
                                                         AUX_SEARCH_EXCLUDED_FLAGS);
        const boost::optional<qint64> auxTime = ticksOf(aux);
        if (auxTime && (fromCountdown || *auxTime > *origin))
            origin = auxTime;
    }
    return origin;
}

template <std::size_t N>
boost::optional<qint64> trainingOrigin(const std::array<TrainingEntry, N> &onCourse)
{
    for (auto entry = onCourse.rbegin(); entry != onCourse.rend(); ++entry) {
        if (entry->inUse && (entry->state & TRAINING_RUNNING_STATE))
            return ticksOf(entry->startEvent);
    }
    return boost::none;
}

// The first program of the race with somebody on course, in the order the
// running time asks them, and the time its running time counts from.
boost::optional<qint64> runningTimeOrigin(const RunningRace &race)
{
    if (const PrgShowJumping *program = race.prgShowJumping) {
        if (program->onCourse)
            return showJumpingOrigin(race, *program);
    }
    if (const PrgSimpleStopwatch *program = race.prgSimpleStopwatch) {
        if (const auto start = ticksOf(program->current.startEvent))
            return *start + program->timeOffset + program->current.timeOffset;
    }
    if (const PrgSingleStart *program = singleStartOf(race)) {
        if (program->onCourse.startEvent)
            return ticksOf(program->onCourse.startEvent);
    }
    if (const PrgSwimming *program = race.prgSwimming) {
        if (program->currentHeat.startEvent)
            return ticksOf(program->currentHeat.startEvent);
    }
    for (const PrgBaseDual *program : {static_cast<const PrgBaseDual *>(race.prgParallelSlalom),
                                       static_cast<const PrgBaseDual *>(race.prgDualTimer)}) {
        if (program) {
            if (const EventPtr earlier = program->getEarlierEvent())
                return ticksOf(earlier);
        }
    }
    if (race.prgTrainingLight)
        return trainingOrigin(race.prgTrainingLight->onCourse);
    if (race.prgVintageCarsTraining)
        return trainingOrigin(race.prgVintageCarsTraining->onCourse);
    return boost::none;
}

// The offset of the lane that started first in a two-lane race; 0 for none.
qint64 earlierLaneOffset(const PrgBaseDual &program)
{
    switch (program.getEarlierEventFlags()) {
    case Vek3Enum::QPISTA_R:
        return program.laneTimeOffsets[0];
    case Vek3Enum::QPISTA_B:
        return program.laneTimeOffsets[1];
    default:
        return 0;
    }
}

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

template <class Program>
CyclicHandler::Callback refreshOf(Program *program, void (Program::*refresh)(unsigned))
{
    return [program, refresh](unsigned slot) { (program->*refresh)(slot); };
}

const PrgBaseDual *twoLaneProgramOf(const RunningRace &race)
{
    if (race.prgParallelSlalom)
        return race.prgParallelSlalom;
    return race.prgDualTimer;
}

// The reference of the running time in the display mode; false: the mode
// shows no running time, or nobody is on course.
bool runningTimeReference(const RunningRace &race, Vek3Enum::DisplayMode mode, qint64 &reference)
{
    const boost::optional<qint64> origin = runningTimeOrigin(race);
    if (!origin)
        return false;
    reference = *origin + RUNNING_TIME_DELAY;

    if (mode == Vek3Enum::SHOW_TOTAL) {
        const PrgSingleStart *singleStart = singleStartOf(race);
        if (singleStart && singleStart->onCourse.totalOffset)
            reference -= *singleStart->onCourse.totalOffset;
        else if (const PrgBaseDual *twoLanes = twoLaneProgramOf(race))
            reference -= earlierLaneOffset(*twoLanes);
        return true;
    }
    const PrgShowJumping *showJumping = race.prgShowJumping;
    if (showJumping && race.currentRun() != 0 && showJumping->onCourse
        && showJumping->mode == SHOW_JUMPING_PHASE_MODE && showJumping->onCourse->phaseOffset) {
        reference -= *showJumping->onCourse->phaseOffset;
        return true;
    }
    return showsRunTime(mode);
}

// The running-time refresh of the first program of the race.
CyclicHandler::Callback runningTimeRefresh(const RunningRace &race)
{
    if (PrgSingleStart *program = singleStartOf(race))
        return refreshOf(program, &PrgSingleStart::onStopRunningTimeTick);
    if (PrgSimpleStopwatch *program = race.prgSimpleStopwatch)
        return refreshOf(program, program->mode == SIMPLE_STOPWATCH_MODE_1 ? &PrgSimpleStopwatch::refreshRunningTimeMode1
                                                                           : &PrgSimpleStopwatch::refreshRunningTime);
    if (PrgShowJumping *program = race.prgShowJumping)
        return refreshOf(program, &PrgShowJumping::refreshRunningTime);
    if (PrgSwimming *program = race.prgSwimming)
        return refreshOf(program, &PrgSwimming::refreshRunningTime);
    if (PrgBaseDual *program = race.prgParallelSlalom)
        return refreshOf(program, &PrgBaseDual::refreshRunningTime);
    if (PrgBaseDual *program = race.prgDualTimer)
        return refreshOf(program, &PrgBaseDual::refreshRunningTime);
    if (PrgTrainingLight *program = race.prgTrainingLight)
        return refreshOf(program, &PrgTrainingLight::refreshRunningTime);
    if (PrgVintageCarsTraining *program = race.prgVintageCarsTraining)
        return refreshOf(program, &PrgVintageCarsTraining::refreshRunningTime);
    return CyclicHandler::Callback();
}

} // namespace

void CyclicHandler::enableRunningTimeCyclicEvent(Vek3Enum::DisplayMode mode, bool onlyIfChanged)
{
    try {
        const QSharedPointer<RunningRace> race = currentRunningRace();
        if (!race)
            return;
        qint64 reference = 0;
        if (!runningTimeReference(*race, mode, reference))
            return;
        if (onlyIfChanged) {
            const std::lock_guard<std::mutex> locker(m_mutex);
            const boost::optional<unsigned> slot = m_cyclicEvents[RUNNING_TIME_EVENT];
            if (slot && m_slots[*slot].record.referenceTime == reference)
                return;
        }
        startCyclicEvent(RUNNING_TIME_EVENT, 0, reference, RUNNING_TIME_PERIOD_MS, RUNNING_TIME_SLOT_RANGE,
                         runningTimeRefresh(*race), RUNNING_TIME_WINDOW);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::CyclicHandler::enableRunningTimeCyclicEvent",
                                           __FILE__, __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
