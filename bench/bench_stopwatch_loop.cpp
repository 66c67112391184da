// The stopwatch loop on its thread: impulse-to-store latency (p50, p99) and
// throughput for bursts of 100 and 1,000 stop-line impulses put into the
// raw-event buffer, beside a bare storeEvent of as many impulses; and the
// renumbering after an annulled lap (code 17, with the rebuild it ends
// with) among 10k and 50k events, beside one search of the run; and the lap
// that becomes the stop lowered under a run timed on the loop (question,
// undo, rebuild and the laps fed again timed anew) among as many events.
//
// Run: build/bench/bench_stopwatch_loop

#include "answeringbox.h"
#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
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

// Ticks in one second of race time: SECOND / 100, the gap between two impulses of a burst, is 500
// ticks or 10 ms, and the laps of a timed run lie 30 * SECOND = 1,500,000 ticks apart.
constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = 1800000000LL;
constexpr int TIMED_LAPS = 20;
// Limit of a single waitUntil call, in real milliseconds; two calls joined by && can take twice as
// long.
constexpr int WAIT_MS = 120000;

// Bib, run and flag are left unset. The channels are those of the stop line; a caller that needs a
// start overwrites both of them.
EventPtr impulse(RunningRace &race, qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(Vek3Enum::QSTOP);
    event->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    return event;
}

// Tests done first and then between rounds of event processing, so a condition that already holds
// returns true at once. Pumping the events lets calls queued to objects of this thread run during
// the wait, which a sleep would hold back. False means the time ran out.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > WAIT_MS)
            return false;
        // The 1 is an upper limit: with nothing pending the call returns straight away. The
        // condition is therefore polled closely, and the times measured around a wait are not
        // rounded up to a sleep interval.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The worker on its own thread, its loop going.
class RunningWorker
{
public:
    explicit RunningWorker(PrgSimpleStopwatch &program)
        : worker(new SimpleStopwatchThread(&program))
    {
        // The worker changes threads before the thread starts, so process() runs there and not on
        // the caller's thread.
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, worker, &SimpleStopwatchThread::process);
        QObject::connect(worker, &SimpleStopwatchThread::finished, &thread, &QThread::quit);
        // Set before the thread starts, so the program already knows its worker when the loop
        // begins. Nothing in this class resets it: the owner sets it back to null before this
        // object goes.
        program.worker = worker;
        thread.start();
        worker->resume();
    }
    // The thread has to be over before the worker is deleted, because process() runs on it. The
    // thread member is destroyed after this body, by then no longer running.
    ~RunningWorker()
    {
        emit worker->quit();
        worker->resume();
        thread.wait();
        delete worker;
    }

    SimpleStopwatchThread *worker;
    QThread thread;
};

struct Figures
{
    double p50 = 0;
    double p99 = 0;
    double perSecond = 0;
};

// Sorts its own copy, so the caller's vector keeps its order. The throughput divides the number of
// latencies by the elapsed time of the whole burst, not by their sum: 100 stores within 0.5 s give
// 200 per second, even if each waited long in the buffer.
Figures figuresOf(std::vector<double> latencies, double seconds)
{
    std::sort(latencies.begin(), latencies.end());
    Figures figures;
    figures.p50 = BenchTiming::percentile(latencies, 0.5);
    figures.p99 = BenchTiming::percentile(latencies, 0.99);
    figures.perSecond = double(latencies.size()) / seconds;
    return figures;
}

// A burst of impulses into the stop-line buffer, each timed from its put to
// its store.
Figures burstThroughTheLoop(RunningRace &race, int count, qint64 &ticks)
{
    EventsListModelEx &events = *race.eventsModel;
    QElapsedTimer clock;
    clock.start();
    // Sized in full beforehand, so the vector never reallocates while the observer reads from it.
    std::vector<qint64> putAt(std::size_t(count), 0);
    std::vector<double> latencies;
    QMutex mutex;
    int stored = 0;
    // Pairs the nth store with the nth put, which holds as long as impulses are stored in the
    // order they were put and nothing else is stored meanwhile. The check against count keeps an
    // extra store from reading past the end of putAt. The mutex covers latencies and stored, which
    // the wait below reads too.
    events.setAppendObserver(&putAt, [&](int, const EventPtr &) {
        QMutexLocker lock(&mutex);
        if (stored < count)
            latencies.push_back(double(clock.nsecsElapsed() - putAt[std::size_t(stored)]) / 1e6);
        ++stored;
    });
    // The impulses are put without a pause, although their ticks are 10 ms apart, so a later one's
    // latency includes the time it queues behind the earlier ones.
    for (int i = 0; i < count; ++i) {
        ticks += SECOND / 100;
        EventPtr put = impulse(race, ticks);
        // Taken after the impulse is built, to leave that cost out, and before the put, since the
        // loop may store the event before putEventSafe returns.
        putAt[std::size_t(i)] = clock.nsecsElapsed();
        RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, put);
    }
    waitUntil([&] {
        QMutexLocker lock(&mutex);
        return stored >= count;
    });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // The observer refers to locals of this function, so an empty one takes its place before they
    // go out of scope.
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
        const EventPtr input = impulse(race, ticks);
        // Gives each impulse its own lap number, 1 to count, which the loop would otherwise
        // assign.
        input->setLogicalChannel(i + 1);
        const qint64 from = clock.nsecsElapsed();
        events.storeEvent(2, input, 1, LAP_BIT_FLAG);
        latencies.push_back(double(clock.nsecsElapsed() - from) / 1e6);
    }
    // The seconds include building the impulses, while the single latencies cover storeEvent
    // alone.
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

// Adds a start and a stop 40 s later per bib, so the list can end one row above count: from an
// empty list, 9,979 becomes 9,980. The bib is raised before use and handed back to the caller, so
// a second call goes on with new bibs. The adds share one session, committed at the end.
void fillTo(RunningRace &race, int count, int &bib)
{
    Dal_QxORM::DbSession session;
    while (race.eventsModel->rowCount() < count) {
        ++bib;
        const qint64 at = T0 + qint64(bib) * SECOND;
        add(race, bib, Vek3Enum::QSTART, at, START_BIT_FLAG);
        add(race, bib, Vek3Enum::QSTOP, at + 40 * SECOND, STOP_BIT_FLAG);
    }
    session.commit();
}

// The timed bib's start and laps; the row of its lap 2.
int addTimedRun(RunningRace &race, int bib)
{
    Dal_QxORM::DbSession session;
    add(race, bib, Vek3Enum::QSTART, T0, START_BIT_FLAG);
    int lap2 = 0;
    for (int lap = 1; lap <= TIMED_LAPS; ++lap) {
        // The row count before the add is the row the lap will take at the end of the list: with
        // 9,980 rows before the run, the start goes to row 9,980, lap 1 to 9,981 and lap 2 to
        // 9,982.
        if (lap == 2)
            lap2 = race.eventsModel->rowCount();
        add(race, bib, lap, T0 + lap * 30 * SECOND, LAP_BIT_FLAG);
    }
    session.commit();
    return lap2;
}

// Walks the list from hit to hit and returns how many events of the bib's run 1 it met, leaving
// out those with the speed flag. The criteria are set after initSearch, so that it cannot
// overwrite them.
int runSearch(EventsListModelEx &events, int bib)
{
    EventInfo info;
    events.initSearch(info, false);
    info.bibNumber = quint32(bib);
    info.run = 1;
    info.excludedFlags = SPEED_BIT_FLAG;
    int hits = 0;
    for (EventPtr hit = events.findNext(info, false); hit; hit = events.findNext(info, false)) {
        ++hits;
        // Moves on from the hit, so that the next search does not find the same event again; a
        // null result means the list has ended.
        info.current = events.move(hit, 1);
        if (!info.current)
            break;
    }
    return hits;
}

// The timed bib's start and laps put into the buffers, so that the loop times
// them as it times a competitor; false when they are not all stored.
bool timeRunOnTheLoop(RunningRace &race, SimpleStopwatchThread &worker, int bib, int laps)
{
    EventsListModelEx &events = *race.eventsModel;
    const int before = events.rowCount();
    // The impulses carry no bib, so the bib and the run have to be set before the start is put.
    worker.currentBibNumber = uint(bib);
    race.setCurrentRun(1);
    EventPtr start = impulse(race, T0);
    start->setLogicalChannel(Vek3Enum::QSTART);
    start->setPhysicalChannel(Vek3Enum::QSTART_LINE);
    RawEventsListModel::putEventSafe(RawEventsListModel::START_BUFFER, start);
    // The laps may follow only once the loop is in the running state, so that they meet a run
    // under way.
    if (!waitUntil([&] { return worker.getStatus() == SSEnum::RUNNING_STATE; }))
        return false;
    for (int lap = 1; lap <= laps; ++lap) {
        EventPtr put = impulse(race, T0 + lap * 30 * SECOND);
        RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, put);
    }
    // One row for the start and one per lap: 20 laps need 21 new rows.
    return waitUntil([&] { return events.rowCount() >= before + 1 + laps; });
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);

    std::printf("Stop-line impulses from the buffer to the store through the loop, beside a bare storeEvent\n");
    std::printf("%-8s %-8s %10s %10s %12s\n", "burst", "road", "p50 ms", "p99 ms", "per second");
    {
        RaceTest::OpenRace open(QStringLiteral("SS_AT"));
        RunningRace &race = *open.race();
        PrgSimpleStopwatch &program = *race.prgSimpleStopwatch;
        // The race and the program each hold a value for the lap that becomes the stop, so both
        // are set, and before the worker starts.
        race.setLapToBeStop(0);
        program.currentLapToBeStop = 0;
        program.timeLapBlocked = 0;
        RunningWorker running(program);
        SimpleStopwatchThread &worker = *running.worker;
        // Shared by all the bursts, so ticks keep rising over the whole race: 2 * (100 + 1,000)
        // impulses of 500 ticks move it 1,100,000 ticks, or 22 s, past T0.
        qint64 ticks = T0;
        // A run under way: the loop's own start.
        EventPtr start = impulse(race, ticks);
        start->setLogicalChannel(Vek3Enum::QSTART);
        start->setPhysicalChannel(Vek3Enum::QSTART_LINE);
        RawEventsListModel::putEventSafe(RawEventsListModel::START_BUFFER, start);
        waitUntil([&] { return worker.getStatus() == SSEnum::RUNNING_STATE; });
        for (const int burst : {100, 1000}) {
            const Figures loop = burstThroughTheLoop(race, burst, ticks);
            const Figures bare = bareStores(race, burst, ticks);
            std::printf("%-8d %-8s %10.3f %10.3f %12.0f\n", burst, "loop", loop.p50, loop.p99, loop.perSecond);
            std::printf("%-8d %-8s %10.3f %10.3f %12.0f\n", burst, "bare", bare.p50, bare.p99, bare.perSecond);
        }
        // The worker is deleted when running goes out of scope, before the race does, so the
        // program must not keep the pointer.
        program.worker = nullptr;
    }

    std::printf("\nCode 17 after lap 2 of %d is annulled (renumbering and rebuild) beside one search of the run (ms)\n",
                TIMED_LAPS);
    std::printf("%-8s %14s %14s\n", "events", "code 17", "one search");
    {
        RaceTest::OpenRace open(QStringLiteral("SS_AT"));
        RunningRace &race = *open.race();
        PrgSimpleStopwatch &program = *race.prgSimpleStopwatch;
        EventsListModelEx &events = *race.eventsModel;
        RunningWorker running(program);
        // Filler bibs begin at 101 and stay clear of the timed bibs 1 and 2.
        int bib = 100;
        int timedBib = 1;
        for (const int size : {10000, 50000}) {
            // Leaves room for the 21 events of the timed run, its start and 20 laps.
            fillTo(race, size - TIMED_LAPS - 1, bib);
            running.worker->currentBibNumber = uint(timedBib);
            const int lap2 = addTimedRun(race, timedBib);
            EventPtr annulled = events.get(lap2);
            // Lap 20 lies 18 rows below lap 2.
            const int lastRow = lap2 + TIMED_LAPS - 2;
            QElapsedTimer timer;
            timer.start();
            events.annulEvent(annulled, false);
            // With lap 2 annulled, laps 3 to 20 become 2 to 19. The last row showing 19 is taken
            // as the end of the renumbering.
            waitUntil([&] {
                const EventPtr last = events.getEventByRowIndex(lastRow);
                return last && last->getLogicalChannel() == TIMED_LAPS - 1;
            });
            const double renumber = double(timer.nsecsElapsed()) / 1e6;
            int hits = 0;
            const int bibOfSearch = timedBib;
            const double search = BenchTiming::msPerCall(20, [&] { hits = runSearch(events, bibOfSearch); });
            std::printf("%-8d %14.3f %14.3f  (%d events of the run)\n", events.rowCount(), renumber, search, hits);
            // The next size stays in the same race but times a fresh bib, whose laps are all still
            // valid.
            ++timedBib;
        }
        program.worker = nullptr;
    }

    std::printf("\nThe lap that becomes the stop lowered from %d to 3 under a run of %d laps (question answered, "
                "laps 3 on annulled and timed again) beside one search of the run (ms)\n",
                TIMED_LAPS + 2, TIMED_LAPS);
    std::printf("%-8s %14s %14s\n", "events", "lap to stop", "one search");
    for (const int size : {10000, 50000}) {
        RaceTest::OpenRace lowered(QStringLiteral("SS_AT"));
        RunningRace &on = *lowered.race();
        PrgSimpleStopwatch &stopwatch = *on.prgSimpleStopwatch;
        EventsListModelEx &stored = *on.eventsModel;
        RaceTest::AnsweringBox yes;
        // Answers each question at once with F2, so the measurement does not wait for an operator.
        yes.answer = [](const QString &) { return int(Qt::Key_F2); };
        lowered.app().messageBox().setMessageBox(&yes);
        // Set to 22, above the 20 laps, so no lap becomes the stop while the run is timed and it
        // is still going when the value is lowered.
        on.setLapToBeStop(uint(TIMED_LAPS + 2));
        stopwatch.currentLapToBeStop = TIMED_LAPS + 2;
        stopwatch.timeLapBlocked = 0;
        int filler = 100;
        fillTo(on, size - TIMED_LAPS - 1, filler);
        RunningWorker timing(stopwatch);
        const int timedBib = 1;
        if (!timeRunOnTheLoop(on, *timing.worker, timedBib, TIMED_LAPS)) {
            std::printf("%-8d the run was not timed on the loop\n", size);
            stopwatch.worker = nullptr;
            continue;
        }
        // Laps 3 to 20 annulled, then timed again: the stop and 17 arrivals.
        const int refed = TIMED_LAPS - 2;
        // Annulled laps keep their rows, so timing 18 laps again adds 18 rows to the list.
        const int expected = stored.rowCount() + refed;
        QElapsedTimer timer;
        timer.start();
        timing.worker->setLapToBeStop(3);
        // Reaching the row count does not yet show that the run has ended, so the state is awaited
        // as well; if the first wait times out, the second is skipped.
        const bool done = waitUntil([&] { return stored.rowCount() >= expected; })
            && waitUntil([&] { return timing.worker->getStatus() != SSEnum::RUNNING_STATE; });
        const double lowering = double(timer.nsecsElapsed()) / 1e6;
        int hits = 0;
        const double search = BenchTiming::msPerCall(20, [&] { hits = runSearch(stored, timedBib); });
        if (done)
            std::printf("%-8d %14.3f %14.3f  (%d events of the run, %d timed again, questions asked: %d)\n",
                        stored.rowCount(), lowering, search, hits, refed, int(yes.questions.size()));
        else
            std::printf("%-8d the laps fed again were not all stored (questions asked: %d)\n", stored.rowCount(),
                        int(yes.questions.size()));
        stopwatch.worker = nullptr;
    }
    return 0;
}
