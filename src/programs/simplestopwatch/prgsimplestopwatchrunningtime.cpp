// The stopwatch's running time on its page: what the cyclic scheduler calls
// every 100 ms while the stopwatch runs, and where its refresh counts from.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "intake/journaledinput.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr uint RUNNING_FORMAT = 0x2063;
constexpr uint STOPPED_LAP_FORMAT = 0x8063;
constexpr int RUNNING_TIME = 512;
constexpr int PAGE_RESET = 513;
constexpr uint ZERO_TONE_HZ = 3686;
constexpr uint ZERO_TONE_MS = 1000;

// What the page shows, decided under the worker's event lock.
struct Shown
{
    bool any = false;
    qint64 runTime = 0;
    QString runText;
    boost::optional<QString> lapText;
};

} // namespace

boost::optional<qint64> PrgSimpleStopwatch::runningTimeOrigin() const
{
    const SimpleStopwatchThread *running = worker;
    if (!running)
        return boost::none;
    QMutexLocker lock(&running->eventMutex);
    const EventPtr from = running->currentEvent ? running->currentEvent : running->lastEvent;
    if (!from || !from->getTicks())
        return boost::none;
    return *from->getTicks() + running->tickOffset - from->getTicksAux().value_or(0);
}

boost::optional<qint64> PrgSimpleStopwatch::runningTimePhaseOffset() const
{
    return qint64(0);
}

std::function<void(unsigned)> PrgSimpleStopwatch::runningTimeRefresh()
{
    if (configuration == SSEnum::COUNTDOWN)
        return [this](unsigned) { countdownRunningTime(); };
    return [this](unsigned) { stopwatchRunningTime(); };
}

void PrgSimpleStopwatch::countdownRunningTime()
{
    RunningRace *open = m_race;
    SimpleStopwatchThread *running = worker;
    if (!open || !running || !open->runningTimeFlags[0])
        return;
    qint64 now = 0;
    DateTime::currentTicks(now);
    EventPtr start;
    qint64 zero = 0;
    qint64 value = 0;
    qint64 offset = 0;
    // Decided under the worker's lock; the writes below call into the
    // events model's thread, so they run after it is released.
    {
        QMutexLocker lock(&running->eventMutex);
        start = running->currentEvent;
        if (!start || !start->getTicks())
            return;
        offset = running->tickOffset;
        zero = *start->getTicks();
        value = start->getTicksAux().value_or(0) + now - offset - zero;
    }
    if (value < 0) {
        emit timeChanged(DateTime::displayTime(value, RUNNING_FORMAT));
        return;
    }
    const qint64 duration = -baseTime.load();
    Application *app = StopwatchSteps::application();
    SystemHw *hardware = app ? app->systemHw() : nullptr;
    // Without a duration there is no zero to reach: the display counts up.
    if (isSingleCountdown && duration > 0) {
        // The zero is claimed once, should two refreshes meet there.
        if (!open->runningTimeFlags[0].exchange(false))
            return;
        if (hardware)
            hardware->setSound(ZERO_TONE_HZ, ZERO_TONE_MS);
        emit timeChanged(DateTime::displayTime(0, RUNNING_FORMAT));
        auto stop = EventPtr::create();
        stop->setidRace(start->getidRace());
        stop->setTicks(zero + offset - start->getTicksAux().value_or(0));
        stop->setPhysicalChannel(0);
        stop->setLogicalChannel(Vek3Enum::QSTOP);
        // Journaled first: a crash before the loop takes it keeps the stop.
        pushJournaledInput(RawEventsListModel::STOP_BUFFER, stop, Vek3Enum::QSTOP);
        return;
    }
    if (duration <= 0) {
        emit timeChanged(DateTime::displayTime(value, RUNNING_FORMAT));
        return;
    }
    const qint64 periods = value / duration + 1;
    value -= periods * duration;
    if (periods == 1 && hardware)
        hardware->setSound(ZERO_TONE_HZ, ZERO_TONE_MS);
    emit timeChanged(DateTime::displayTime(value, RUNNING_FORMAT));
    if (EventsListModelEx *events = open->eventsModel) {
        EventsListModelEx::EventChange change;
        change.ticks = zero + periods * duration;
        events->modifyEvent(start, change);
    }
}

void PrgSimpleStopwatch::stopwatchRunningTime()
{
    RunningRace *open = m_race;
    SimpleStopwatchThread *running = worker;
    if (!open || !running)
        return;
    qint64 now = 0;
    DateTime::currentTicks(now);
    Shown shown;
    {
        QMutexLocker lock(&running->eventMutex);
        if (running->getStatus() == SSEnum::PAUSE_STATE || !open->runningTimeFlags[0])
            return;
        const EventPtr base = open->displayMode() == Vek3Enum::SHOW_LAP ? running->lastEvent : running->currentEvent;
        if (!base || !base->getTicks())
            return;
        const auto elapsed = [&](const EventPtr &event) {
            return event->getTicksAux().value_or(0) + now - running->tickOffset - *event->getTicks();
        };
        shown.runTime = elapsed(base);
        shown.runText = DateTime::displayTime(shown.runTime, RUNNING_FORMAT);
        const EventPtr lap = running->lastEvent ? running->lastEvent : running->currentEvent;
        if (lap && lap->getTicks()) {
            const bool stopped = lap->getLogicalChannel() == Vek3Enum::QSTOP;
            shown.lapText = DateTime::displayTime(elapsed(lap), stopped ? STOPPED_LAP_FORMAT : RUNNING_FORMAT);
        }
    }
    if (shown.lapText)
        emit allTimesChanged(shown.runText, *shown.lapText);
    else
        emit timeChanged(shown.runText);

    // The boards' lock is never taken under the worker's event lock: their
    // layouts read the worker's events while they hold it.
    RunningDisplayboard *board = open->displayboard.load();
    if (shown.runTime < 0 || !board || board->pendingRestart.load() == 0
        || board->currentCommand(0).code != RUNNING_TIME)
        return;
    qint64 pending = board->pendingRestart.load();
    if (pending == 0 || !board->pendingRestart.compare_exchange_strong(pending, 0))
        return;
    const RunningDisplayboard::Shown held = board->shown.get();
    board->putCommand(0, PAGE_RESET, held.bib, held.run, Vek3Enum::QNO_LOGICAL_CHANNEL, Vek3Enum::NO_DISPLAY_MODE);
    board->putCommand(0, RUNNING_TIME, boost::optional<int>(int(running->currentBibNumber.load())),
                      int(open->currentRun()), Vek3Enum::QNO_LOGICAL_CHANNEL, int(open->displayMode()));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
