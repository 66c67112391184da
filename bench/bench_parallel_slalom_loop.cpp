// The parallel-slalom loop on its thread: impulse-to-store latency (p50,
// p99) and throughput for bursts of 100 and 1,000 finish-line impulses of a
// running track in a multi-pass race (each becomes an intermediate: stored,
// timed, shown, printed), with the GUI thread idle and busy in stretches,
// beside a bare storeEvent of as many impulses; and the question about the
// skipped starts of a new pair among 10k and 50k events (none found, so no
// box waits for the operator), beside one search of them.
//
// Run: build/bench/bench_parallel_slalom_loop

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "app/application.h"
#include "app/utils.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// Ticks of one race second, so SECOND / 100 is a step of 500 ticks, or 10 ms.
constexpr qint64 SECOND = 50000;
// Base of the race clock here: the running track starts at this tick, and the filled events lie
// one second per bib after it.
constexpr qint64 T0 = 1800000000LL;
// Upper limit of one waitUntil, two minutes.
constexpr int WAIT_MS = 120000;
// In a busy burst the thread sleeps before going on after puts 0, 50, 100 and so on: twice (40 ms)
// in a burst of 100, 20 times (400 ms) in one of 1,000.
constexpr int BUSY_EVERY = 50;
constexpr unsigned long BUSY_MS = 20;
constexpr int QUESTIONS = 5;

// An impulse as the timing line would give it: no bib, run or flags yet, unlike the finished
// events of add().
EventPtr impulse(RunningRace &race, qint64 ticks, qint64 channel)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    return event;
}

// Polls the condition while running this thread's pending events, so that calls queued to the GUI
// thread by the worker get through. Plain sleeping here would hold them up. Gives false once
// WAIT_MS has passed.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > WAIT_MS)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The worker on its own thread, its loop going.
class RunningWorker
{
public:
    explicit RunningWorker(PrgParallelSlalom &program)
        : worker(new ParallelSlalomThread(&program, nullptr))
    {
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, worker, &ParallelSlalomThread::process);
        QObject::connect(worker, &ParallelSlalomThread::finished, &thread, &QThread::quit);
        // Set before the thread starts, so the program already knows its worker when process()
        // begins.
        program.worker = worker;
        thread.start();
        worker->release();
    }
    ~RunningWorker()
    {
        emit worker->quit();
        worker->release();
        thread.wait();
        // Only after wait(): by then the thread has ended and nothing on it uses the worker any
        // more. The program's own pointer is not cleared here, the caller does that first.
        delete worker;
    }

    ParallelSlalomThread *worker;
    QThread thread;
};

// Latencies in milliseconds, and stores per second of the whole measurement.
struct Figures
{
    double p50 = 0;
    double p99 = 0;
    double perSecond = 0;
};

// Takes the latencies by value because it sorts them. The rate comes from the elapsed time, not
// from the sum of latencies, since impulses waiting together overlap: 100 stores within 0.5 s give
// 200 per second.
Figures figuresOf(std::vector<double> latencies, double seconds)
{
    std::sort(latencies.begin(), latencies.end());
    Figures figures;
    figures.p50 = BenchTiming::percentile(latencies, 0.5);
    figures.p99 = BenchTiming::percentile(latencies, 0.99);
    figures.perSecond = double(latencies.size()) / seconds;
    return figures;
}

// A burst of finish impulses of track 1 into the Stop buffer, each timed
// from its put to its store; busy: the GUI thread answers nobody for a
// while every BUSY_EVERY puts.
Figures burstThroughTheLoop(RunningRace &race, int count, qint64 &ticks, bool busy)
{
    EventsListModelEx &events = *race.eventsModel;
    QElapsedTimer clock;
    clock.start();
    // Full size from the start, so the observer can read a slot while later ones are being filled,
    // without the vector moving. Its address also names the observer when it is removed.
    std::vector<qint64> putAt(std::size_t(count), 0);
    std::vector<double> latencies;
    QMutex mutex;
    int stored = 0;
    // Pairs the n-th append with the n-th put, which holds only while the impulses are stored in
    // the order they were put and nothing else is added to the model. The mutex covers the count
    // and the latencies, shared with the wait below.
    events.setAppendObserver(&putAt, [&](int, const EventPtr &) {
        QMutexLocker lock(&mutex);
        if (stored < count)
            latencies.push_back(double(clock.nsecsElapsed() - putAt[std::size_t(stored)]) / 1e6);
        ++stored;
    });
    for (int i = 0; i < count; ++i) {
        // Race time moves on 10 ms per impulse however fast the puts are. The caller's counter is
        // advanced, so a later burst continues after this one and ticks never repeat.
        ticks += SECOND / 100;
        EventPtr put = impulse(race, ticks, Vek3Enum::QSTOP);
        // Noted before the put, because the store may follow at once and the observer reads this
        // slot.
        putAt[std::size_t(i)] = clock.nsecsElapsed();
        RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, put);
        if (busy && i % BUSY_EVERY == 0)
            QThread::msleep(BUSY_MS);
    }
    // The first time this thread runs its events since the burst began: even the idle case handles
    // none between puts, it just does not sleep.
    waitUntil([&] {
        QMutexLocker lock(&mutex);
        return stored >= count;
    });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // The observer holds references to locals of this function, while the model lives on. Left in
    // place, the next append would write into dead variables.
    events.setAppendObserver(&putAt, {});
    return figuresOf(latencies, seconds);
}

// The same impulses stored straight, on this thread.
Figures bareStores(RunningRace &race, int count, qint64 &ticks)
{
    EventsListModelEx &events = *race.eventsModel;
    std::vector<double> latencies;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        ticks += SECOND / 100;
        const EventPtr input = impulse(race, ticks, 0);
        // Taken after the impulse is built, so the latency covers storeEvent alone, whereas the
        // rate below also includes building the impulses.
        const qint64 from = clock.nsecsElapsed();
        events.storeEvent(900, input, 1, QPISTA_R | LAP_BIT_FLAG);
        latencies.push_back(double(clock.nsecsElapsed() - from) / 1e6);
    }
    return figuresOf(latencies, double(clock.nsecsElapsed()) / 1e9);
}

void add(RunningRace &race, int bib, int channel, qint64 ticks, qint64 flags)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(1);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flags | OWNER_FLAG);
    race.eventsModel->add(event);
}

// Adds a start and a finish 40 seconds later for each new bib until the model holds count rows.
// The bib counter belongs to the caller, so a second call goes on with unused bibs. None of the
// events carries SKIPPED_FLAG, which is why the searches find nothing.
void fillTo(RunningRace &race, int count, int &bib)
{
    // One session around the whole fill, committed once at the end rather than per event.
    Dal_QxORM::DbSession session;
    while (race.eventsModel->rowCount() < count) {
        ++bib;
        const qint64 at = T0 + qint64(bib) * SECOND;
        add(race, bib, Vek3Enum::QSTART, at, QPISTA_R | START_BIT_FLAG);
        add(race, bib, Vek3Enum::QSTOP, at + 40 * SECOND, QPISTA_R | STOP_BIT_FLAG);
    }
    session.commit();
}

// One walk over the events for the skipped starts, as the question makes.
int skippedStartSearch(EventsListModelEx &events)
{
    EventInfo info;
    events.initSearch(info, false);
    info.logicalChannel = Vek3Enum::QSTART;
    info.requiredFlags = SKIPPED_FLAG;
    info.excludedFlags = ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG;
    int hits = 0;
    for (EventPtr hit = events.findNext(info, false); hit; hit = events.findNext(info, false)) {
        ++hits;
        // Goes on one event past the hit, or the same one would be found again. There is no such
        // event when the hit was the last, and the search ends.
        info.current = events.move(hit, 1);
        info.stop = events.getLast();
        if (!info.current)
            break;
    }
    return hits;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);

    std::printf("Finish impulses of a running track (multi-pass: intermediates) through the loop, "
                "beside a bare storeEvent\n");
    std::printf("%-8s %-10s %10s %10s %12s\n", "burst", "road", "p50 ms", "p99 ms", "per second");
    {
        RaceTest::OpenRace open(QStringLiteral("PS_SN"));
        RunningRace &race = *open.race();
        PrgParallelSlalom &program = *race.prgParallelSlalom;
        program.startMode = PSEnum::START_SDOPPIATO;
        program.maxGap = 0;
        // Far above the 2,200 finish impulses of the four bursts (twice 100 and twice 1,000), so
        // the run does not end in the middle of a measurement.
        race.setLapToBeStop(30000);
        race.restoreCurrentRun(1);
        // Declared after the race, so it is destroyed first and its thread has ended before the
        // race closes.
        RunningWorker running(program);
        ParallelSlalomThread &worker = *running.worker;
        worker.bibNumber1 = 1;
        worker.bibNumber2 = 2;
        worker.run1 = 1;
        worker.run2 = 1;
        qint64 ticks = T0;
        // Put only once both tracks have their bib and run.
        EventPtr start = impulse(race, ticks, Vek3Enum::QSTART);
        RawEventsListModel::putEventSafe(RawEventsListModel::START_BUFFER, start);
        Utils::postMessage(ParallelSlalomThread::QUEUE, ParallelSlalomThread::TAKE_EVENT);
        // The bursts are to meet a track that is already running, so they wait for its start to be
        // taken.
        waitUntil([&] { return worker.status1 == PSEnum::RUNNING_STATE; });
        for (const int burst : {100, 1000}) {
            for (const bool busy : {false, true}) {
                const Figures loop = burstThroughTheLoop(race, burst, ticks, busy);
                std::printf("%-8d %-10s %10.3f %10.3f %12.0f\n", burst, busy ? "loop busy" : "loop idle", loop.p50,
                            loop.p99, loop.perSecond);
            }
            // Stored after both loop bursts, into a model already longer by their impulses.
            const Figures bare = bareStores(race, burst, ticks);
            std::printf("%-8d %-10s %10.3f %10.3f %12.0f\n", burst, "bare", bare.p50, bare.p99, bare.perSecond);
        }
        // Must come before the end of this block, where the running worker is deleted.
        program.worker = nullptr;
    }

    std::printf("\nThe question about skipped starts of a new pair (none found) beside one search for them (ms)\n");
    std::printf("%-8s %14s %14s\n", "events", "question", "one search");
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    RunningRace &race = *open.race();
    PrgParallelSlalom &program = *race.prgParallelSlalom;
    EventsListModelEx &events = *race.eventsModel;
    race.setLapToBeStop(0);
    // Never moved to a thread of its own: the question is called directly and runs on this one.
    ParallelSlalomThread worker(&program, nullptr);
    program.worker = &worker;
    int bib = 100;
    // The sizes build on each other: the second round adds only what is missing to the events of
    // the first.
    for (const int size : {10000, 50000}) {
        fillTo(race, size, bib);
        // Nothing to ask: the walk over every event, then the look at the
        // empty buffers (a question would wait for the operator).
        const double question =
            BenchTiming::msPerCall(QUESTIONS, [&] { worker.askDeleteAcquiredEvents(uint(QPISTA_R | QPISTA_B)); });
        int hits = 0;
        const double search = BenchTiming::msPerCall(20, [&] { hits = skippedStartSearch(events); });
        std::printf("%-8d %14.3f %14.3f\n", events.rowCount(), question, search);
    }
    // The worker is a local and goes before the race does, so the program must not keep its
    // address.
    program.worker = nullptr;
    return 0;
}
