/*
 * Runs periodic callbacks by stepping a table of slots on each tick and handing due work to one
 * task thread per slot. Allocation fills a slot's record, binds the callback to its link under a
 * fresh generation and sets the slot's bit in m_inUseMask. The tick walks the set bits, moves each
 * record through its states and wakes the link when a period is due. Release clears the bit and
 * unbinds the callback under m_mutex; waiting for a run under way comes only after that mutex is
 * dropped. Quitting sets m_quitting first, so nothing new is allocated while the tasks end.
 */
#include "race/cyclichandler.h"

#include "app/application.h"
#include "app/utils.h"
#include "race/racelogging.h"
#include "race/raceparts.h"
#include "race/raceprogram.h"
#include "race/runningrace.h"
#include "race/tickclock.h"
#include "race/timer10ms.h"

#include <QThread>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// A tick is 20 microseconds: a period of 100 ms is 5000 ticks, and 10 ms are 500.
constexpr qint64 TICKS_PER_MS = 50;
constexpr int FIRST_SLOT_BIT = 16;
constexpr int FIRST_RESTRICTED_SLOT_BIT = 18;
constexpr int LAST_SLOT_BIT = 31;
constexpr int BOARD_TIMERS = 2;

// Slot 0 is bit 31 and slot 15 is bit 16, so the highest set bit is the lowest slot.
quint32 slotBit(unsigned slot)
{
    return quint32(1) << (LAST_SLOT_BIT - int(slot));
}

} // namespace

CyclicHandler::CyclicHandler(QObject *parent)
    : CyclicHandler(TickSource::Timer10ms, parent)
{
}

CyclicHandler::CyclicHandler(TickSource source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    // Queued, so that a quit emitted on another thread still stops the timer and the tasks on the
    // handler's own thread.
    connect(this, &CyclicHandler::quit, this, &CyclicHandler::quitHandler, Qt::QueuedConnection);
}

CyclicHandler::~CyclicHandler()
{
    // The tasks hold references into m_links, so they must end before the members are destroyed.
    m_quitting = true;
    stopTasks();
}

void CyclicHandler::process()
{
    if (m_source == TickSource::Timer10ms)
        m_timer = new BizHW::Timer10ms(this);
    for (unsigned slot = 0; slot < unsigned(SLOT_COUNT); ++slot) {
        auto *task = Utils::createWorker<CyclicTask>(QStringLiteral("CyclicTask %1").arg(slot), slot,
                                                     m_links[slot]);
        task->thread()->start(QThread::HighPriority);
        m_tasks.append(task);
    }
    if (m_timer) {
        m_timer->start();
        connect(m_timer, &BizHW::Timer10ms::timeout, this, &CyclicHandler::cyclicTimerTick, Qt::DirectConnection);
    }
}

void CyclicHandler::quitHandler()
{
    if (m_inQuitHandler)
        return;
    m_inQuitHandler = true;
    {
        // Held only to set the flag: a callback stopping its event while the
        // tasks are waited for below must not wait for this.
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_quitting = true;
    }
    qCDebug(lcRace) << "CyclicHandler::quitHandler";
    stopTasks();
    // A tick that arrives while the tasks end returns early on m_quitting, so the timer can stop
    // last.
    if (m_timer)
        m_timer->stop();
    m_inQuitHandler = false;
    emit finished();
}

void CyclicHandler::stopTasks()
{
    // Every task is told to quit before the first is waited for, so they wind down side by side
    // rather than one after the other.
    for (CyclicTask *task : qAsConst(m_tasks)) {
        emit task->quit();
        qCDebug(lcRace) << "emit cyclicTask->quit()";
        CyclicTask::Link &link = m_links[task->number()];
        const std::lock_guard<std::mutex> locker(link.wakeMutex);
        link.wakeCondition.notify_all();
    }
    QList<CyclicTask *> kept;
    for (CyclicTask *task : qAsConst(m_tasks)) {
        // A task whose thread did not stop stays in the list, and the next call, at the latest the
        // destructor's, tries it again.
        if (!Utils::stopThread(&task, false))
            kept.append(task);
    }
    m_tasks = kept;
}

boost::optional<unsigned> CyclicHandler::allocCyclicEvent(qint64 startTime, qint64 referenceTime, uint periodMs,
                                                          uint slotRange, const Callback &callback, qint64 window)
{
    if (m_quitting || periodMs == 0)
        return boost::none;
    const std::lock_guard<std::mutex> locker(m_mutex);
    // Asked again under the mutex: quitHandler may have set the flag between the first check and
    // the lock.
    if (m_quitting)
        return boost::none;
    return allocateLocked(startTime, referenceTime, periodMs, slotRange, callback, window);
}

boost::optional<unsigned> CyclicHandler::startCyclicEvent(int identifier, qint64 startTime, qint64 referenceTime,
                                                          uint periodMs, uint slotRange, const Callback &callback,
                                                          qint64 window)
{
    boost::optional<unsigned> previous;
    boost::optional<unsigned> slot;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        if (identifier < 0 || identifier >= EVENT_IDENTIFIERS)
            return boost::none;
        // Released before allocating, so a restart finds a slot even when all 16 were taken. With
        // a period of 0 the call only stops the event and records nothing.
        previous = releaseLocked(identifier);
        if (!m_quitting && periodMs != 0)
            slot = allocateLocked(startTime, referenceTime, periodMs, slotRange, callback, window);
        m_cyclicEvents[std::size_t(identifier)] = slot;
    }
    // Outside the mutex: the old callback may itself be calling the handler, and waiting for it
    // with the mutex held would deadlock.
    if (previous)
        waitForRun(*previous);
    return slot;
}

// The caller holds m_mutex and has refused a period of 0, by which stepSlot would otherwise
// divide.
boost::optional<unsigned> CyclicHandler::allocateLocked(qint64 startTime, qint64 referenceTime, uint periodMs,
                                                        uint slotRange, const Callback &callback, qint64 window)
{
    // Low bits are high slots: the search begins at slot 15, or at slot 13 (31 - 18) for the
    // restricted range.
    const int firstBit = slotRange == RESTRICTED_SLOT_RANGE ? FIRST_RESTRICTED_SLOT_BIT : FIRST_SLOT_BIT;
    for (int bit = firstBit; bit <= LAST_SLOT_BIT; ++bit) {
        if (m_inUseMask & (quint32(1) << bit))
            continue;
        const unsigned slot = unsigned(LAST_SLOT_BIT - bit);
        Slot &target = m_slots[slot];
        target.record.startTime = startTime;
        target.record.referenceTime = referenceTime;
        target.record.period = periodMs;
        target.record.periodTicks = qint64(periodMs) * TICKS_PER_MS;
        target.record.window = window;
        target.record.state = ARMED;
        target.anchor = TickClock::now() - TickClock::monotonic();
        // Incremented before use, so no allocation gets 0, which the link reads as no allocation.
        target.generation = ++m_lastGeneration;
        m_links[slot].bind(target.generation, std::make_shared<const Callback>(callback));
        m_inUseMask |= quint32(1) << bit;
        return slot;
    }
    return boost::none;
}

boost::optional<unsigned> CyclicHandler::releaseLocked(int identifier)
{
    const boost::optional<unsigned> slot = m_cyclicEvents[std::size_t(identifier)];
    if (!slot)
        return boost::none;
    m_cyclicEvents[std::size_t(identifier)] = boost::none;
    // The record keeps its old state; the cleared bit alone keeps the tick away from it until the
    // next allocation rearms it.
    m_inUseMask &= ~slotBit(*slot);
    m_links[*slot].unbind();
    return slot;
}

void CyclicHandler::waitForRun(unsigned slot)
{
    // A callback that stops its own event already holds this run lock and would block on itself;
    // two callbacks stopping each other would block as well.
    if (CyclicTask::isCyclicTaskThread())
        return;
    // Taking the lock is the whole wait. A run that begins later finds the callback unbound and
    // does nothing.
    const std::lock_guard<std::mutex> running(m_links[slot].runMutex);
}

void CyclicHandler::stopCyclicEvent(int identifier)
{
    boost::optional<unsigned> slot;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        if (identifier < 0 || identifier >= EVENT_IDENTIFIERS)
            return;
        slot = releaseLocked(identifier);
    }
    if (slot)
        waitForRun(*slot);
}

void CyclicHandler::stopAllCyclicEvents()
{
    // Events made with allocCyclicEvent have no identifier and keep running.
    for (int identifier = 0; identifier < EVENT_IDENTIFIERS; ++identifier)
        stopCyclicEvent(identifier);
    // A tick that is using the boards ends first.
    const std::lock_guard<std::mutex> boardsLocker(m_boardsMutex);
}

void CyclicHandler::stopRunningTime()
{
    stopCyclicEvent(RUNNING_TIME_EVENT);
}

boost::optional<unsigned> CyclicHandler::cyclicEvent(int identifier) const
{
    if (identifier < 0 || identifier >= EVENT_IDENTIFIERS)
        return boost::none;
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_cyclicEvents[std::size_t(identifier)];
}

CyclicHandler::SlotRecord CyclicHandler::slotRecord(unsigned slot) const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    // Throws std::out_of_range for a slot of 16 or more, where cyclicEvent returns empty for a bad
    // identifier.
    return m_slots.at(slot).record;
}

void CyclicHandler::cyclicTimerTick()
{
    handleCyclicEvents();
}

void CyclicHandler::handleCyclicEvents()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application || m_quitting)
        return;
    // Held while the tick uses the boards, so that a race closing after its
    // events were stopped never has its board used here.
    const std::lock_guard<std::mutex> boardsLocker(m_boardsMutex);
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        if (m_quitting)
            return;

        if (m_inUseMask != 0) {
            // One reading serves all slots, so events due at the same instant are judged alike
            // however long the loop takes.
            const qint64 monotonic = TickClock::monotonic();
            m_workMask = m_inUseMask;
            while (m_workMask != 0) {
                // With slots 0 and 15 in use, no leading zero gives bit 31, slot 0; once that is
                // cleared, 15 leading zeros give bit 16, slot 15.
                const int bit = LAST_SLOT_BIT - qCountLeadingZeroBits(m_workMask);
                m_workMask &= ~(quint32(1) << bit);
                m_currentSlot = LAST_SLOT_BIT - bit;
                stepSlot(unsigned(m_currentSlot), monotonic);
            }
        }

        for (int timer = 0; timer < Application::SOFTWARE_TIMER_COUNT; ++timer)
            application->softwareTimer(timer).countDown();
    }

    // Not under the handler mutex: a board group's executor stops and starts
    // the tick outputs while it holds the group's lock, which is taken here.
    const QSharedPointer<RunningRace> race = application->getRunningRace();
    RaceParts &boards = RaceParts::installed();
    bool boardTimer0Handled = false;
    for (int group = 0; group < BOARD_TIMERS; ++group) {
        TimerSoftware &timer = application->softwareTimer(group);
        if (!race || timer.counter() != 0)
            continue;
        // Stopped before the wake: a hold that the woken executor sets is
        // never cut off by this stop.
        timer.stop();
        boards.wakeBoardExecutor(*race, group);
        boardTimer0Handled = boardTimer0Handled || group == 0;
    }
    // The flag is set only when a race was there, so race is not null here.
    if (boardTimer0Handled && RaceProgram::of(race.data()).runsStopwatch() && boards.isBoardGroupIdle(*race, 0))
        race->simpleStopwatchBoardFree() = true;
}

void CyclicHandler::stepSlot(unsigned slot, qint64 monotonicNow)
{
    Slot &target = m_slots[slot];
    SlotRecord &record = target.record;
    // With an anchor of 8000, a monotonic time of 1500 reads as tick time 9500, whatever the wall
    // clock did since the allocation.
    const qint64 now = monotonicNow + target.anchor;
    switch (record.state) {
    case ARMED:
        if (now - record.startTime >= 0)
            record.state = WAITING_FOR_PHASE;
        break;
    case WAITING_FOR_PHASE: {
        // The remainder takes the sign of the dividend, so before the reference it is negative or
        // 0. With period 5000 and window 500, 10200 ticks after the reference leave 200 and the
        // slot starts running.
        const qint64 remainder = (now - record.referenceTime) % record.periodTicks;
        if (remainder >= 0 && remainder < record.window) {
            record.state = RUNNING;
            record.nextTime = now + TICKS_PER_MS;
        }
        break;
    }
    case RUNNING:
        if (now - record.nextTime >= 0) {
            // Advanced from the planned time, not from now, so a late tick adds no drift: 10250 is
            // followed by 15250 even when the wake came at 10700.
            record.nextTime += record.periodTicks;
            m_links[slot].wake(target.generation);
        }
        break;
    default:
        break;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
