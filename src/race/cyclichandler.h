#pragma once
// The periodic engine of the application, one for the whole run, on the
// "CyclicHandler thread". Every 10 ms its tick advances up to 16 cyclic
// events, each running its callback periodically on its own task thread
// ("CyclicTask n", one per slot), phase-aligned to a reference instant; then
// it counts the Application's 33 software timers down and wakes the running
// displayboard's command group 0 or 1 when timer 0 or 1 has run out.
//
// Times given to it are tick times (DateTime::getDateTime). Each event is
// scheduled on the monotonic clock, anchored to tick time when it is
// allocated: a step of the wall clock (daylight saving, a manual setting)
// neither stalls nor floods an event; callbacks that show times read tick
// time themselves.
//
// Slot states: 3 idle (never allocated), 0 armed (until its start time),
// 1 waiting for phase (a tick within window after a period boundary), 2
// running (woken once per period). A slot moves at most one state per tick,
// so an event already due runs its first callback on the third tick.
//
// Event identifiers (the index of cyclicEvent): 0 running time of the open
// race's program, 1 and 2 serial running-time outputs, 3 and 4 board group
// pages, 5 board running-time refresh, 6 start-light sequence, 7 the
// program's own periodic callback; 8 to 15 free.
//
// Thread rules: process, quitHandler and (with the Timer10ms source) every
// tick run on the handler's thread. allocCyclicEvent, startCyclicEvent,
// stopCyclicEvent, stopAllCyclicEvents, stopRunningTime,
// enableRunningTimeCyclicEvent, cyclicEvent and slotRecord may be called
// from any thread.
// - Once a stop returns, no callback of the stopped event runs (a run under
//   way is waited for), so its owner may be deleted. A stop called from a
//   callback does not wait: a callback may stop its own event, or another.
//   A callback must not wait for a thread that may be stopping its event
//   (the GUI thread stops events when a race closes).
// - Lock order: the handler mutex, then a task's wake lock or a software
//   timer's lock; a task's run lock is never taken while the handler mutex
//   is held. A board group's lock is taken by the tick under its boards
//   mutex, never under the handler mutex: a group's executor starts and
//   stops events while it holds the group's lock. timerEnd is emitted on
//   the tick's thread under the handler mutex: a receiver connected
//   directly must not call the handler.

#include "entities/vek3enum.h"
#include "race/cyclictask.h"

#include <QList>
#include <QObject>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {
class Timer10ms;
} // namespace BizHW
namespace UI {

class CyclicHandler : public QObject
{
    Q_OBJECT
public:
    using Callback = CyclicTask::Callback;

    static constexpr int SLOT_COUNT = 16;
    static constexpr int EVENT_IDENTIFIERS = 16;
    static constexpr int RUNNING_TIME_EVENT = 0;
    // slotRange 1 keeps slots 14 and 15 for the others.
    static constexpr uint RESTRICTED_SLOT_RANGE = 1;

    // Where the ticks come from: the handler's own Timer10ms, or calls of
    // handleCyclicEvents (tests and benchmarks that step time).
    enum class TickSource { Timer10ms, Caller };

    enum SlotState { ARMED = 0, WAITING_FOR_PHASE = 1, RUNNING = 2, IDLE = 3 };

    // One slot as the tick sees it; times in ticks, as given at allocation.
    struct SlotRecord
    {
        qint64 startTime = 0;
        qint64 referenceTime = 0;
        uint period = 0; // milliseconds
        qint64 periodTicks = 0;
        qint64 window = 0;
        int state = IDLE;
        qint64 nextTime = 0;
    };

    explicit CyclicHandler(QObject *parent = nullptr);
    explicit CyclicHandler(TickSource source, QObject *parent = nullptr);
    ~CyclicHandler() override;

    // A slot for an event that starts at startTime and then runs callback
    // every periodMs, a tick within window after reference + k x period.
    // Empty when the handler quits, the period is 0 or no slot of the range
    // is free (slotRange 1: slots 13 down to 0; otherwise 15 down to 0).
    // The slot is recorded under no identifier, so only the handler's quit
    // ends it: events that are stopped later are started with
    // startCyclicEvent.
    boost::optional<unsigned> allocCyclicEvent(qint64 startTime, qint64 referenceTime, uint periodMs, uint slotRange,
                                               const Callback &callback, qint64 window);
    // Stops the event of identifier, allocates as allocCyclicEvent and
    // records the slot (or nothing) under identifier, in one step.
    boost::optional<unsigned> startCyclicEvent(int identifier, qint64 startTime, qint64 referenceTime, uint periodMs,
                                               uint slotRange, const Callback &callback, qint64 window);
    // Frees the slot of identifier; nothing for 16 or more or an empty entry.
    void stopCyclicEvent(int identifier);
    // Stops every identifier, each as stopCyclicEvent does (a run under way
    // ends first).
    void stopAllCyclicEvents();
    void stopRunningTime();
    // Shows the running time of the athlete on course of the open race's
    // program, refreshed every 100 ms from 50 ms after its start; onlyIfChanged
    // leaves a refresh on the same reference running.
    virtual void enableRunningTimeCyclicEvent(Vek3Enum::DisplayMode mode, bool onlyIfChanged);

    // The slot recorded under identifier.
    boost::optional<unsigned> cyclicEvent(int identifier) const;
    SlotRecord slotRecord(unsigned slot) const;

    // One tick: the slots, the software timers, the board groups. Nothing
    // without an Application or once the handler quits.
    void handleCyclicEvents();

signals:
    void quit();
    void finished();

public slots:
    // Creates the 16 task threads and, with the Timer10ms source, starts the tick.
    void process();
    // Stops the ticks, the tasks and their threads, then emits finished.
    void quitHandler();

private slots:
    void cyclicTimerTick();

private:
    struct Slot
    {
        SlotRecord record;
        // Tick time minus monotonic time when the slot was allocated.
        qint64 anchor = 0;
        // Of the current allocation; 0 before the first.
        quint64 generation = 0;
    };

    boost::optional<unsigned> allocateLocked(qint64 startTime, qint64 referenceTime, uint periodMs, uint slotRange,
                                             const Callback &callback, qint64 window);
    // Frees the slot recorded under identifier; the slot, when there was one.
    boost::optional<unsigned> releaseLocked(int identifier);
    // Returns once a callback of the slot under way has ended.
    void waitForRun(unsigned slot);
    void stepSlot(unsigned slot, qint64 monotonicNow);
    void stopTasks();

    const TickSource m_source;
    // Guards the slots, the masks, the identifiers and the generations.
    mutable std::mutex m_mutex;
    std::array<Slot, SLOT_COUNT> m_slots;
    // Bit 31 - s is set while slot s holds an event.
    quint32 m_inUseMask = 0;
    quint32 m_workMask = 0;
    int m_currentSlot = 0;
    quint64 m_lastGeneration = 0;
    std::array<boost::optional<unsigned>, EVENT_IDENTIFIERS> m_cyclicEvents;
    std::atomic<bool> m_quitting{false};
    // quitHandler runs (its thread only): waiting for the tasks pumps this
    // thread's events, and a quit asked again must not stop them twice.
    bool m_inQuitHandler = false;
    // Held by a tick from its start until it is done with the boards, and
    // taken by stopAllCyclicEvents to wait for such a tick; taken before the
    // handler mutex.
    std::mutex m_boardsMutex;

    std::array<CyclicTask::Link, SLOT_COUNT> m_links;
    // Handler's thread only.
    QList<CyclicTask *> m_tasks;
    BizHW::Timer10ms *m_timer = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
