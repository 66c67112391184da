// The cyclic scheduler with a stepped clock: the test calls each tick itself
// (the handler runs no timer) after moving time by 10 ms, while the 16 task
// threads are real. A race is open on a real race file, so the ticks find an
// Application, its software timers and a running displayboard.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "race/cyclichandler.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::CyclicHandler;
using Wenlo::Vek3::UI::DisplayboardCommand;
using Wenlo::Vek3::UI::Vek3Enum;
using Wenlo::Vek3::UI::RunningDisplayboard;
using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::SteppedTickClock;
using Wenlo::Vek3::UI::TimerSoftware;

namespace {

constexpr qint64 TICK = 500; // 10 ms
constexpr qint64 START = 86400LL * 50000 * 19000; // a wall-clock instant in 2022
constexpr int WAIT_MS = 10000;
constexpr int SIMPLE_STOPWATCH = 2;

// The calls of one callback: the slots it was given, counted.
struct Calls
{
    QSemaphore made;
    std::atomic<int> count{0};
    std::atomic<unsigned> lastSlot{99};

    CyclicHandler::Callback callback()
    {
        return [this](unsigned slot) {
            lastSlot = slot;
            ++count;
            made.release();
        };
    }
};

// A handler whose ticks the test makes, on a clock that stands still
// between them.
class SteppedScheduler
{
public:
    SteppedScheduler()
    {
        handler.process();
    }
    ~SteppedScheduler() { handler.quitHandler(); }

    void tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            clock.advance(TICK);
            handler.handleCyclicEvents();
        }
    }

    CyclicHandler::SlotRecord slot(unsigned number) const { return handler.slotRecord(number); }

    SteppedTickClock clock{START};
    CyclicHandler handler{CyclicHandler::TickSource::Caller};
};

// The bibs a board layout was handed, from any thread.
class BibRecorder
{
public:
    QVariant operator()(const DisplayboardCommand &command)
    {
        QMutexLocker locker(&m_mutex);
        if (command.bibNumber)
            m_bibs.append(*command.bibNumber);
        return QVariant();
    }
    QList<uint> bibs() const
    {
        QMutexLocker locker(&m_mutex);
        return m_bibs;
    }

private:
    mutable QMutex m_mutex;
    QList<uint> m_bibs;
};


// Each thread of this process named like a task, with its kernel state,
// where it waits and how often it was switched in: a task thread left over
// is told apart from one exiting or one not yet scheduled.
QString taskThreadStates()
{
    QStringList states;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto read = [&](const char *file) {
            QFile entry(tasks.filePath(tid + QLatin1Char('/') + QLatin1String(file)));
            return entry.open(QIODevice::ReadOnly) ? QString::fromUtf8(entry.readAll()).trimmed() : QString();
        };
        const QString name = read("comm");
        if (!name.contains(QStringLiteral("CyclicTask")))
            continue;
        // The state follows the parenthesised name in stat.
        const QString stat = read("stat");
        const int nameEnd = stat.lastIndexOf(QLatin1Char(')'));
        const QString state = nameEnd >= 0 ? stat.mid(nameEnd + 2, 1) : QString();
        // Runnable with no switch yet: created but never given the CPU.
        const QString sched = read("sched");
        const int switches = sched.indexOf(QStringLiteral("nr_switches"));
        const QString ran = switches >= 0
                                ? sched.mid(switches).section(QLatin1Char(':'), 1, 1).section(QLatin1Char('\n'), 0, 0).trimmed()
                                : QString();
        states << QStringLiteral("%1 (thread %2, state %3, waits in %4, switches %5)")
                      .arg(name, tid, state, read("wchan"), ran);
    }
    return QStringLiteral("task threads: ") + states.join(QStringLiteral(", "));
}

} // namespace

class TestCyclicHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void allocatesFromTheTopAndRefuses();
    void firstCallbackOnTheThirdTick();
    void phaseWindowsAroundTheReference_data();
    void phaseWindowsAroundTheReference();
    void slotIsReusedAfterAStop();
    void countsTheSoftwareTimersDown();
    void boardTimersWakeTheirGroup_data();
    void boardTimersWakeTheirGroup();
    void simpleStopwatchBoardIsFreedByTimer0();
    void tickMeetsAnExecutorStoppingAnEvent();
    void wallClockStepNeitherStallsNorFloods();
    void noCallbackRunsOnceTheStopReturned();
    void callbackStopsItsOwnEvent();
    void wakeForANewAllocationOutlivesTheOldRun();
    void wakeDuringItsOwnRunIsDropped();
    void runsSixteenTaskThreadsUntilQuit();
    void aQuitMetWhileStoppingTheTasksIsNoSecondStop();
    // Last: it closes the race.
    void boardTimersRunOutWithoutARace();

private:
    RunningRace &race() { return *m_openRace->race(); }
    Application &app() { return m_openRace->app(); }

    RunningDisplayboard &board() { return *race().displayboard.load(); }

    std::unique_ptr<RaceTest::OpenRace> m_openRace;
};

void TestCyclicHandler::initTestCase()
{
    m_openRace = std::make_unique<RaceTest::OpenRace>();
}

void TestCyclicHandler::cleanupTestCase()
{
    m_openRace.reset();
}

void TestCyclicHandler::cleanup()
{
    for (int timer = 0; timer < Application::SOFTWARE_TIMER_COUNT; ++timer)
        app().softwareTimer(timer).stop();
    if (m_openRace->race()) {
        race().setProgramType(RunningRace::NO_PROGRAM);
        race().simpleStopwatchBoardFree() = false;
    }
}

void TestCyclicHandler::allocatesFromTheTopAndRefuses()
{
    const auto nothing = [](unsigned) {};
    CyclicHandler full(CyclicHandler::TickSource::Caller);
    for (int slot = 15; slot >= 0; --slot)
        QCOMPARE(full.allocCyclicEvent(0, 0, 100, 0, nothing, 500), boost::optional<unsigned>(unsigned(slot)));
    QCOMPARE(full.allocCyclicEvent(0, 0, 100, 0, nothing, 500), boost::none);

    CyclicHandler restricted(CyclicHandler::TickSource::Caller);
    for (int slot = 13; slot >= 0; --slot)
        QCOMPARE(restricted.allocCyclicEvent(0, 0, 100, 1, nothing, 500), boost::optional<unsigned>(unsigned(slot)));
    QCOMPARE(restricted.allocCyclicEvent(0, 0, 100, 1, nothing, 500), boost::none);
    // The top two stay for the others.
    QCOMPARE(restricted.allocCyclicEvent(0, 0, 100, 0, nothing, 500), boost::optional<unsigned>(15u));
    // A period of 0 is refused while slots are free.
    CyclicHandler empty(CyclicHandler::TickSource::Caller);
    QCOMPARE(empty.allocCyclicEvent(0, 0, 0, 0, nothing, 500), boost::none);
    QCOMPARE(empty.startCyclicEvent(3, 0, 0, 0, 0, nothing, 500), boost::none);
    QCOMPARE(empty.cyclicEvent(3), boost::none);
    QCOMPARE(empty.startCyclicEvent(16, 0, 0, 100, 0, nothing, 500), boost::none);
    QCOMPARE(empty.slotRecord(15).state, int(CyclicHandler::IDLE));
    // Nothing once the handler quits.
    empty.quitHandler();
    QCOMPARE(empty.allocCyclicEvent(0, 0, 100, 0, nothing, 500), boost::none);
}

void TestCyclicHandler::firstCallbackOnTheThirdTick()
{
    SteppedScheduler scheduler;
    Calls calls;
    const qint64 now = scheduler.clock.now();
    QCOMPARE(scheduler.handler.startCyclicEvent(7, now, now, 100, 0, calls.callback(), 5000),
             boost::optional<unsigned>(15u));
    QCOMPARE(scheduler.handler.cyclicEvent(7), boost::optional<unsigned>(15u));
    QCOMPARE(scheduler.slot(15).state, int(CyclicHandler::ARMED));

    scheduler.tick();
    QCOMPARE(scheduler.slot(15).state, int(CyclicHandler::WAITING_FOR_PHASE));
    scheduler.tick();
    QCOMPARE(scheduler.slot(15).state, int(CyclicHandler::RUNNING));
    QCOMPARE(calls.count.load(), 0);
    scheduler.tick();
    QVERIFY(calls.made.tryAcquire(1, WAIT_MS));
    QCOMPARE(calls.lastSlot.load(), 15u);

    // A start time ahead holds the event armed until then.
    Calls later;
    const qint64 start = scheduler.clock.now() + 3 * TICK;
    QCOMPARE(scheduler.handler.startCyclicEvent(8, start, start, 100, 0, later.callback(), 5000),
             boost::optional<unsigned>(14u));
    scheduler.tick(2);
    QCOMPARE(scheduler.slot(14).state, int(CyclicHandler::ARMED));
    scheduler.tick();
    QCOMPARE(scheduler.slot(14).state, int(CyclicHandler::WAITING_FOR_PHASE));
    scheduler.tick(2);
    QVERIFY(later.made.tryAcquire(1, WAIT_MS));
}

void TestCyclicHandler::phaseWindowsAroundTheReference_data()
{
    QTest::addColumn<qint64>("reference"); // from the clock at allocation
    QTest::addColumn<qint64>("window");
    QTest::addColumn<int>("runningFromTick");

    // The phase is first checked on the second tick, 1,000 ticks on; a
    // period is 5,000 ticks.
    QTest::newRow("after the reference, in the window") << qint64(800) << qint64(500) << 2;
    QTest::newRow("after the reference, past the window: next period") << qint64(400) << qint64(500) << 11;
    QTest::newRow("before the reference, on a period boundary") << qint64(6000) << qint64(500) << 2;
    QTest::newRow("before the reference, between boundaries") << qint64(5800) << qint64(500) << 12;
    QTest::newRow("whole-period window: the first tick after it") << qint64(3200) << qint64(5000) << 7;
    QTest::newRow("whole-period window: at once when it has passed") << qint64(-12345) << qint64(5000) << 2;
}

void TestCyclicHandler::phaseWindowsAroundTheReference()
{
    QFETCH(qint64, reference);
    QFETCH(qint64, window);
    QFETCH(int, runningFromTick);
    SteppedScheduler scheduler;
    const qint64 now = scheduler.clock.now();
    scheduler.handler.startCyclicEvent(0, 0, now + reference, 100, 0, [](unsigned) {}, window);
    int tick = 0;
    while (scheduler.slot(15).state != CyclicHandler::RUNNING && tick < 20) {
        scheduler.tick();
        ++tick;
    }
    QCOMPARE(tick, runningFromTick);
    // Then woken on the period's boundaries: next time one period on.
    const CyclicHandler::SlotRecord record = scheduler.slot(15);
    QCOMPARE(record.nextTime, now + tick * TICK + 50);
}

void TestCyclicHandler::slotIsReusedAfterAStop()
{
    SteppedScheduler scheduler;
    Calls first;
    Calls second;
    const qint64 now = scheduler.clock.now();
    QCOMPARE(scheduler.handler.startCyclicEvent(3, 0, now, 100, 0, first.callback(), 5000),
             boost::optional<unsigned>(15u));
    scheduler.tick(2);
    scheduler.handler.stopCyclicEvent(3);
    QCOMPARE(scheduler.handler.cyclicEvent(3), boost::none);
    scheduler.tick(20);

    QCOMPARE(scheduler.handler.startCyclicEvent(4, 0, now, 100, 0, second.callback(), 5000),
             boost::optional<unsigned>(15u));
    scheduler.handler.stopCyclicEvent(3); // already stopped: nothing
    QCOMPARE(scheduler.handler.cyclicEvent(4), boost::optional<unsigned>(15u));
    scheduler.tick(3);
    QVERIFY(second.made.tryAcquire(1, WAIT_MS));
    QCOMPARE(first.count.load(), 0);

    // Starting an identifier again replaces its event.
    Calls third;
    QCOMPARE(scheduler.handler.startCyclicEvent(4, 0, now, 100, 0, third.callback(), 5000),
             boost::optional<unsigned>(15u));
    scheduler.handler.stopAllCyclicEvents();
    QCOMPARE(scheduler.handler.cyclicEvent(4), boost::none);
    scheduler.tick(30);
    QCOMPARE(third.count.load(), 0);
}

void TestCyclicHandler::countsTheSoftwareTimersDown()
{
    SteppedScheduler scheduler;
    TimerSoftware &polled = app().softwareTimer(5);
    TimerSoftware &signalling = app().softwareTimer(32);
    signalling.signalOnEnd = true;
    QSignalSpy ends(&signalling, &TimerSoftware::timerEnd);
    polled.counter() = 3;
    signalling.counter() = 3;
    scheduler.tick(2);
    QCOMPARE(unsigned(polled.counter()), 1u);
    QCOMPARE(ends.count(), 0);
    scheduler.tick(4);
    QCOMPARE(unsigned(polled.counter()), 0u);
    QCOMPARE(ends.count(), 1);
    QVERIFY(!signalling.isRunning());
    QCOMPARE(unsigned(app().softwareTimer(6).counter()), TimerSoftware::IDLE_VALUE);
    signalling.signalOnEnd = false;
}

void TestCyclicHandler::boardTimersWakeTheirGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<unsigned>("count");

    QTest::newRow("timer 0, one tick") << 0 << 1u;
    QTest::newRow("timer 0, two ticks") << 0 << 2u;
    QTest::newRow("timer 1, one tick") << 1 << 1u;
    QTest::newRow("timer 1, three ticks") << 1 << 3u;
}

void TestCyclicHandler::boardTimersWakeTheirGroup()
{
    QFETCH(int, group);
    QFETCH(unsigned, count);
    SteppedScheduler scheduler;
    TimerSoftware &timer = app().softwareTimer(group);
    auto recorder = std::make_shared<BibRecorder>();
    constexpr int RECORDING_LAYOUT = 9000;
    board().layoutTable().setLayoutFunction(RECORDING_LAYOUT,
                              [recorder](DisplayboardCommand command, uint) { return (*recorder)(command); });
    board().layoutTable().setActiveLayout(0, RECORDING_LAYOUT);
    // The first result holds the group for count ticks; the second waits.
    board().putCommand(group, DisplayboardCommand::SHOW_TIME, 1u, 1, Vek3Enum::QSTOP, 0, count, count);
    board().putCommand(group, DisplayboardCommand::SHOW_BIB, 2u, 1, Vek3Enum::QNO_LOGICAL_CHANNEL, 0, boost::none,
                       boost::none);
    QCOMPARE(recorder->bibs(), QList<uint>{1});
    scheduler.tick(int(count) - 1);
    QCOMPARE(unsigned(timer.counter()), 1u);
    QCOMPARE(recorder->bibs(), QList<uint>{1});
    scheduler.tick();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(recorder->bibs(), (QList<uint>{1, 2}), WAIT_MS);
    QVERIFY(!timer.isRunning());
    board().layoutTable().setActiveLayout(0, -1);
}

void TestCyclicHandler::simpleStopwatchBoardIsFreedByTimer0()
{
    SteppedScheduler scheduler;
    race().setProgramType(0);
    app().softwareTimer(0).counter() = 1;
    app().softwareTimer(1).counter() = 1;
    scheduler.tick();
    QVERIFY(!race().simpleStopwatchBoardFree());

    race().setProgramType(SIMPLE_STOPWATCH);
    app().softwareTimer(1).counter() = 1;
    scheduler.tick();
    QVERIFY(!race().simpleStopwatchBoardFree());
    app().softwareTimer(0).counter() = 1;
    scheduler.tick();
    QVERIFY(race().simpleStopwatchBoardFree());
}

// A board group's executor stops and starts the tick outputs while it holds
// the group's lock, and a tick asks whether group 0 is idle once timer 0 ran
// out: a tick waiting for the group never holds up the executor's stop.
void TestCyclicHandler::tickMeetsAnExecutorStoppingAnEvent()
{
    SteppedScheduler scheduler;
    race().setProgramType(SIMPLE_STOPWATCH);
    QMutex &groupLock = board().commandGroup(0).mutex;
    groupLock.lock();
    app().softwareTimer(0).counter() = 1;
    std::unique_ptr<QThread> tick(QThread::create([&] { scheduler.tick(); }));
    tick->start();
    // The tick stops the run-out timer, then asks for the group.
    QVERIFY(DravoTest::waitFor(
        [&] { return unsigned(app().softwareTimer(0).counter()) == TimerSoftware::IDLE_VALUE; }, WAIT_MS));
    // As the executor's tick output does under the group's lock.
    std::atomic<bool> stopped{false};
    std::unique_ptr<QThread> executor(QThread::create([&] {
        scheduler.handler.stopCyclicEvent(1);
        stopped = true;
    }));
    executor->start();
    const bool stopReturned = DravoTest::waitFor([&] { return stopped.load(); }, WAIT_MS);
    groupLock.unlock();
    QVERIFY(tick->wait(WAIT_MS));
    QVERIFY(executor->wait(WAIT_MS));
    QVERIFY(stopReturned);
    QVERIFY(race().simpleStopwatchBoardFree());
}

void TestCyclicHandler::wallClockStepNeitherStallsNorFloods()
{
    SteppedScheduler scheduler;
    const qint64 now = scheduler.clock.now();
    scheduler.handler.startCyclicEvent(0, 0, now, 100, 0, [](unsigned) {}, 5000);
    scheduler.tick(2);
    const auto wakesOver = [&](int ticks) {
        int wakes = 0;
        for (int i = 0; i < ticks; ++i) {
            const qint64 before = scheduler.slot(15).nextTime;
            scheduler.tick();
            wakes += scheduler.slot(15).nextTime != before ? 1 : 0;
        }
        return wakes;
    };
    QCOMPARE(wakesOver(40), 4);
    scheduler.clock.jumpTo(scheduler.clock.now() - 3600LL * 50000 - 1234); // an hour and a bit back
    QCOMPARE(wakesOver(40), 4);
    scheduler.clock.jumpTo(scheduler.clock.now() + 2 * 3600LL * 50000); // two hours on
    QCOMPARE(wakesOver(40), 4);

    // An event allocated after the step keeps its phase to tick time.
    const qint64 reference = scheduler.clock.now() + 6000;
    scheduler.handler.startCyclicEvent(1, 0, reference, 100, 0, [](unsigned) {}, 500);
    int tick = 0;
    while (scheduler.slot(14).state != CyclicHandler::RUNNING && tick < 20) {
        scheduler.tick();
        ++tick;
    }
    QCOMPARE(tick, 2);
}

void TestCyclicHandler::noCallbackRunsOnceTheStopReturned()
{
    // The owner of a callback, deleted right after the stop, as closing a
    // race deletes its program object.
    struct Owner
    {
        std::atomic<int> started{0};
        std::atomic<int> ended{0};
        QSemaphore entered;
        volatile qint64 work = 0;
    };
    struct Watch
    {
        std::atomic<bool> stopReturned{false};
        std::atomic<int> callsAfterStop{0};
    };

    SteppedScheduler scheduler;
    const auto watch = std::make_shared<Watch>();
    constexpr int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        auto *owner = new Owner;
        watch->stopReturned = false;
        const int spins = (round % 7) * 2000;
        const auto callback = [owner, watch, spins](unsigned) {
            if (watch->stopReturned)
                ++watch->callsAfterStop;
            ++owner->started;
            owner->entered.release();
            for (int i = 0; i < spins; ++i)
                owner->work = owner->work + i;
            ++owner->ended;
        };
        // 10 ms periods: woken on every tick once running.
        scheduler.handler.startCyclicEvent(7, 0, scheduler.clock.now(), 10, 0, callback, 500);
        scheduler.tick(3);
        switch (round % 3) {
        case 0: // stop while the woken task may not have taken its run lock yet
            break;
        case 1: { // stop while the callback runs
            // Tick on until a callback has begun.
            int ticks = 0;
            while (!owner->entered.tryAcquire(1, 1) && ticks < WAIT_MS) {
                scheduler.tick();
                ++ticks;
            }
            QVERIFY(owner->started.load() > 0);
            break;
        }
        default:
            QThread::yieldCurrentThread();
            break;
        }
        scheduler.handler.stopCyclicEvent(7);
        watch->stopReturned = true;
        QCOMPARE(owner->ended.load(), owner->started.load());
        delete owner;
    }
    // Later ticks and wakes find nothing to run.
    scheduler.tick(10);
    QCOMPARE(watch->callsAfterStop.load(), 0);
}

// The slot's event is started again while the old callback still runs (the
// restart waits for it on a thread of its own): the new event's first wake,
// given meanwhile, runs the new callback once the old one returned.
void TestCyclicHandler::wakeForANewAllocationOutlivesTheOldRun()
{
    SteppedScheduler scheduler;
    CyclicHandler &handler = scheduler.handler;
    QSemaphore oldEntered;
    QSemaphore oldMayEnd;
    QSemaphore newRan;
    handler.startCyclicEvent(8, 0, scheduler.clock.now(), 100, 0,
                             [&](unsigned) {
                                 oldEntered.release();
                                 oldMayEnd.tryAcquire(1, WAIT_MS);
                             },
                             5000);
    const boost::optional<unsigned> slot = handler.cyclicEvent(8);
    QVERIFY(slot);
    scheduler.tick(3);
    QVERIFY(oldEntered.tryAcquire(1, WAIT_MS));

    const qint64 now = scheduler.clock.now();
    std::unique_ptr<QThread> restart(QThread::create([&] {
        handler.startCyclicEvent(8, 0, now, 100, 0, [&](unsigned) { newRan.release(); }, 5000);
    }));
    restart->start();
    QVERIFY(DravoTest::waitFor([&] { return scheduler.slot(*slot).state == CyclicHandler::ARMED; }, WAIT_MS));
    QCOMPARE(handler.cyclicEvent(8), slot);
    scheduler.tick(3);
    oldMayEnd.release();
    QVERIFY(restart->wait(WAIT_MS));
    QVERIFY(newRan.tryAcquire(1, WAIT_MS));
    handler.stopCyclicEvent(8);
}

// A callback slower than its period skips the periods it overran.
void TestCyclicHandler::wakeDuringItsOwnRunIsDropped()
{
    SteppedScheduler scheduler;
    CyclicHandler &handler = scheduler.handler;
    QSemaphore entered;
    QSemaphore firstMayEnd;
    std::atomic<int> runs{0};
    handler.startCyclicEvent(8, 0, scheduler.clock.now(), 100, 0,
                             [&](unsigned) {
                                 if (++runs == 1)
                                     firstMayEnd.tryAcquire(1, WAIT_MS);
                                 entered.release();
                             },
                             5000);
    scheduler.tick(3);
    DRAVO_TRY_COMPARE(runs.load(), 1);
    // Two periods while the first run lasts.
    scheduler.tick(20);
    firstMayEnd.release();
    QVERIFY(entered.tryAcquire(1, WAIT_MS));
    // The next period runs it again; a period that comes while the first
    // run is still returning is dropped like the overrun ones, so step on.
    bool again = false;
    for (int period = 0; period < 50 && !again; ++period) {
        scheduler.tick(10);
        again = entered.tryAcquire(1, 100);
    }
    QVERIFY(again);
    handler.stopCyclicEvent(8);
    QCOMPARE(runs.load(), 2);
}

void TestCyclicHandler::callbackStopsItsOwnEvent()
{
    SteppedScheduler scheduler;
    QSemaphore stopped;
    CyclicHandler &handler = scheduler.handler;
    handler.startCyclicEvent(6, 0, scheduler.clock.now(), 10, 1,
                             [&handler, &stopped](unsigned) {
                                 handler.stopCyclicEvent(6);
                                 stopped.release();
                             },
                             500);
    QCOMPARE(handler.cyclicEvent(6), boost::optional<unsigned>(13u));
    scheduler.tick(3);
    QVERIFY(stopped.tryAcquire(1, WAIT_MS));
    QCOMPARE(handler.cyclicEvent(6), boost::none);
    scheduler.tick(5);
    QVERIFY(!stopped.tryAcquire(1, 0));
}

void TestCyclicHandler::runsSixteenTaskThreadsUntilQuit()
{
    QStringList expected;
    for (int task = 0; task < CyclicHandler::SLOT_COUNT; ++task)
        expected << QStringLiteral("CyclicTask %1").arg(task);
    const auto taskThreads = [] { return RaceTest::threadNamesOfThisProcess().filter(QStringLiteral("CyclicTask")); };
    DRAVO_TRY_VERIFY2(taskThreads().isEmpty(), qPrintable(taskThreadStates()));

    CyclicHandler handler(CyclicHandler::TickSource::Caller);
    QSignalSpy finished(&handler, &CyclicHandler::finished);
    handler.process();
    expected.sort();
    const auto running = [&] {
        QStringList names = taskThreads();
        names.sort();
        return names;
    };
    // Each thread names itself as it starts.
    DRAVO_TRY_VERIFY2(running() == expected, qPrintable(taskThreadStates()));

    handler.quitHandler();
    QCOMPARE(finished.count(), 1);
    DRAVO_TRY_VERIFY2(taskThreads().isEmpty(), qPrintable(taskThreadStates()));
}

void TestCyclicHandler::aQuitMetWhileStoppingTheTasksIsNoSecondStop()
{
    // A task busy in its callback holds the stop: the quit asked again
    // meanwhile (as a stopping owner does each second) comes in while the
    // tasks are waited for, and must not stop them a second time under the
    // first stop.
    SteppedScheduler scheduler;
    CyclicHandler &handler = scheduler.handler;
    QSemaphore entered;
    QSemaphore release;
    handler.startCyclicEvent(6, 0, scheduler.clock.now(), 10, 1,
                             [&entered, &release](unsigned) {
                                 entered.release();
                                 release.acquire();
                             },
                             500);
    scheduler.tick(3);
    QVERIFY(entered.tryAcquire(1, WAIT_MS));
    QSignalSpy finished(&handler, &CyclicHandler::finished);
    emit handler.quit();
    QTimer::singleShot(50, [&release] { release.release(); });
    handler.quitHandler();
    QCOMPARE(finished.count(), 1);
}

void TestCyclicHandler::boardTimersRunOutWithoutARace()
{
    SteppedScheduler scheduler;
    m_openRace->close();
    app().softwareTimer(1).counter() = 1;
    scheduler.tick(3);
    // Run out, and left so: no board to wake.
    QCOMPARE(unsigned(app().softwareTimer(1).counter()), 0u);
}

template struct DravoTest::Registration<TestCyclicHandler>;

#include "tst_cyclichandler.moc"
