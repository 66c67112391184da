// The show-jumping running time and arrival, in one run:
// - the running-time routine called by a cyclic handler stepped 60 s of
//   stepped time at its 100 ms period (TickSource::Caller), beside an empty
//   cyclic callback over the same ticks: CPU time and the worker's display
//   signals per second;
// - a stop impulse taken by the worker up to its stored, ranked arrival,
//   p50 and p99, beside storing the same impulse alone.
//
// Run: build/bench/bench_showjumping_running

#include "benchhome.h"
#include "openrace.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEventLoop>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 TICK = 500; // 10 ms
// Ten hours in ticks, 1,800,000,000: the instant the stepped clock starts from.
constexpr qint64 T0 = 36000 * SECOND;
constexpr int SECONDS = 60;
constexpr int ARRIVALS = 200;

// CPU time of the whole process, all threads together, so work done on a handler's own thread
// counts as well, while time spent asleep does not.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Builds an event without bib, run or flags; storeEvent gets those as arguments, and the stop that
// goes through the buffer leaves here without them.
EventPtr impulse(RunningRace &race, qint64 channel, qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

// What one stepped run used: CPU seconds, and the callbacks finished by then.
struct Cost
{
    double cpu = 0;
    double calls = 0;
};

// 60 s of 10 ms ticks on a handler of its own with callback at 100 ms.
Cost stepped(SteppedTickClock &clock, const CyclicHandler::Callback &callback, std::atomic<long> &calls)
{
    CyclicHandlerEx handler(CyclicHandler::TickSource::Caller);
    handler.process();
    const qint64 start = clock.now();
    handler.allocCyclicEvent(start, start, 100, 0, callback, 5 * TICK);
    // Both runs share one counter, and the wait below compares it with this run's ticks, so it has
    // to restart from zero.
    calls = 0;
    const double before = cpuSeconds();
    // 60 * 100 ticks of 10 ms make the 60 s; the clock moves before the handler looks at it.
    for (qint64 tick = 0; tick < SECONDS * 100; ++tick) {
        clock.advance(TICK);
        handler.handleCyclicEvents();
        // The task runs the callback on its thread: one beat at a time. The
        // routine's writes wait for this thread, which answers them here.
        if (tick % 10 == 9) {
            // After every tenth tick, 100 ms of stepped time, the loop lets the callbacks catch up
            // to within two beats. At tick 99 it waits for 10 - 2 = 8 calls; at tick 9 the bound
            // is -1, so it does not wait. The 1,000 ms of real time keep a missing beat from
            // hanging the run.
            QElapsedTimer wait;
            wait.start();
            while (calls < (tick + 1) / 10 - 2 && wait.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    // Read before quitHandler, so shutting the handler down is not charged to the callback. As the
    // wait tolerates two beats, calls may end slightly below 600.
    const Cost cost{cpuSeconds() - before, double(calls)};
    handler.quitHandler();
    return cost;
}

// Sorts its own copy, so the caller's samples keep their order. The index is p times the size, cut
// to the last element: of 200 values, 0.5 takes index 100 and 0.99 index 198, the second largest.
// An empty vector makes at() throw.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(p * double(values.size()))));
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    SteppedTickClock clock(T0);

    RaceTest::OpenRace open(QStringLiteral("SJ_SJ"));
    RunningRace &race = *open.race();
    PrgShowJumping &program = *race.prgShowJumping;
    EventsListModelEx &events = *race.eventsModel;
    program.isClockAdvise = true;
    program.maxTime = 30;
    program.timeLimit = 0;
    program.isBreakLineAfterEvent = false;

    ShowJumpingThread worker(&program, nullptr);
    // The program now points at an object on this stack, and the race outlives it because open was
    // declared earlier; the pointer is cleared at the end for that reason.
    program.worker = &worker;
    worker.bibNumber = 1;
    race.setCurrentRun(1);

    // Connections without a receiver object run the lambda in the emitting thread, which may be
    // the handler's, hence the atomic.
    std::atomic<long> shown{0};
    const auto count = [&shown] { ++shown; };
    QObject::connect(&worker, &ShowJumpingThread::timeChanged, count);
    QObject::connect(&worker, &ShowJumpingThread::timeVisibleChanged, count);
    QObject::connect(&worker, &ShowJumpingThread::penaltyChanged, count);
    QObject::connect(&worker, &ShowJumpingThread::setPenaltyChanged, count);
    QObject::connect(&worker, &ShowJumpingThread::maxTimeChanged, count);
    QObject::connect(&worker, &ShowJumpingThread::timeCorrectionChanged, count);

    // A rider on course since now.
    EventPtr start = events.storeEvent(1, impulse(race, 0, clock.now()), 1, EventBits::START_BIT_FLAG);
    {
        // The lock covers just the assignment; setStatus runs after it is released.
        QMutexLocker lock(&worker.eventsMutex);
        worker.phase1StartEvent = start;
    }
    worker.setStatus(SJEnum::HORSE_RUNNING, false, true);

    std::atomic<long> calls{0};
    // Even the empty callback must count its calls, or each wait in stepped would last its full
    // second.
    const Cost empty = stepped(clock, [&calls](unsigned) { ++calls; }, calls);
    // Drops the signals raised by the status change and during the baseline.
    shown = 0;
    const Cost routine = stepped(
        clock,
        [&](unsigned slot) {
            // Raised again on every beat, so each call finds it set whatever the one before left.
            race.runningTimeFlags[0] = true;
            program.showRunningTimeShowJumping(slot);
            // Counted after the routine returns, so stepped waits for finished beats, not for
            // started ones.
            ++calls;
        },
        calls);
    QCoreApplication::processEvents();
    std::printf("the running time, %d s of stepped time at 100 ms\n", SECONDS);
    std::printf("%-26s %10s %10s %16s\n", "callback", "calls", "CPU ms", "signals per s");
    std::printf("%-26s %10.0f %10.2f %16s\n", "empty (baseline)", empty.calls, empty.cpu * 1000, "-");
    std::printf("%-26s %10.0f %10.2f %16.1f\n", "showRunningTimeShowJumping", routine.calls, routine.cpu * 1000,
                double(shown) / SECONDS);

    // Arrivals: each rider's stop impulse taken to its stored, ranked stop.
    std::vector<double> arrivals;
    std::vector<double> plain;
    qint64 at = clock.now();
    // Bib 1 was used for the running time, so the arrivals take bibs 2 to 201.
    for (int rider = 2; rider < 2 + ARRIVALS; ++rider) {
        worker.bibNumber = rider;
        at += 200 * SECOND;
        start = events.storeEvent(rider, impulse(race, 0, at), 1, EventBits::START_BIT_FLAG);
        {
            QMutexLocker lock(&worker.eventsMutex);
            worker.phase1StartEvent = start;
        }
        worker.setStatus(SJEnum::HORSE_RUNNING, false, true);
        EventPtr stop = impulse(race, 65535, at + 70 * SECOND);
        // The impulse is in the buffer before the timer starts, so putting it there is not
        // measured.
        RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, stop);
        QElapsedTimer timer;
        timer.start();
        EventPtr raw;
        boost::optional<int> source;
        // Fills raw and source by reference; handleTaken runs only when both are set, and its time
        // belongs to the same sample.
        worker.handleMessage(QueueMessage{11, QVariant(), QVariant()}, raw, source);
        if (source && raw)
            worker.handleTaken(raw, *source);
        arrivals.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        events.storeEvent(rider, impulse(race, 65534, at + 80 * SECOND), 1, 8);
        plain.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Queued work is delivered outside both timed spans, so it neither counts nor piles up
        // from rider to rider.
        QCoreApplication::processEvents();
    }
    std::printf("\nstop impulse to stored arrival, %d riders (ms)\n", ARRIVALS);
    std::printf("%-26s %10s %10s\n", "", "p50", "p99");
    std::printf("%-26s %10.3f %10.3f\n", "store alone (baseline)", percentile(plain, 0.5), percentile(plain, 0.99));
    std::printf("%-26s %10.3f %10.3f\n", "arrival", percentile(arrivals, 0.5), percentile(arrivals, 0.99));

    // Must happen before worker is destroyed at the end of main, as the program still exists then.
    program.worker = nullptr;
    return 0;
}
