// The dual timer's rebuild of a run from the stored events (reloadTracks,
// four tracks with a bib) among 1,000 and 10,000 events of the race, beside
// one search pass that counts the run's events; and the running-time pass
// of the program while another thread rebuilds over and over: its duration
// and its wait for eventMutex, beside the pass alone, in the same run.
//
// Run: build/bench/bench_dualtimer_reload

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Event times are counted in ticks, 50,000 to the second, so one tick is 20 us.
constexpr qint64 SECOND = 50000;
// With 20 samples the p99 row lies close to the slowest single rebuild.
constexpr int REBUILDS = 20;
constexpr qint64 PASSES_FOR_MS = 2000;

// Starts and stops of other bibs up to count events; the four tracks' bibs
// 1 to 4 started, track 2 arrived.
void fill(RunningRace &race, int count, qint64 now)
{
    EventsListModelEx &events = *race.eventsModel;
    // One session spans all the inserts and is committed once, after the last of them.
    Dal_QxORM::DbSession session;
    // One value per track, by index; the low bits added below tell a start (1) from a stop (4).
    const qint64 bits[] = {0x24000000, 0x44000000, 0x28000000, 0x48000000};
    for (int k = 0; k < 4; ++k)
        events.storeBasic(QVariant(), k + 1, 1, Vek3Enum::QSTART, 1, now - (30 + k) * SECOND, bits[k] | 1);
    // Track 2 started 31 s before now and stops 1 s before it, a run of 30 s.
    events.storeBasic(QVariant(), 2, 1, Vek3Enum::QSTOP, 3, now - SECOND, bits[1] | 4);
    // The row count is read again for each pair. After the five rows above, 10,000 takes 4,998
    // pairs, so the last bib is 5097: it starts 2,103 s before now and stops 60 s later. Starts
    // move on 1 s per bib, so a count beyond about 14,000 would put stops after now.
    for (int bib = 100; events.rowCount() < count; ++bib) {
        const qint64 start = now - 7200 * SECOND + bib * SECOND;
        // The other bibs carry the first track's bits (0x24000000), so these rows differ from
        // track 1's by bib and time.
        events.storeBasic(QVariant(), bib, 1, Vek3Enum::QSTART, 1, start, 0x24000001);
        events.storeBasic(QVariant(), bib, 1, Vek3Enum::QSTOP, 3, start + 60 * SECOND, 0x24000004);
    }
    session.commit();
}

int countRun(const EventsListModelEx &events)
{
    EventInfo info;
    events.initSearch(info, false);
    info.run = 1;
    int hits = 0;
    for (auto hit = events.findNext(info, false); hit; hit = events.findNext(info, false)) {
        ++hits;
        // The search goes on from the row after the hit; a null there means the hit was the last
        // row, and ends the count.
        info.current = events.move(hit, 1);
        if (!info.current)
            break;
    }
    return hits;
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Milliseconds, one entry per pass in both. Each vector is sorted on its own, so equal indexes no
// longer belong to the same pass.
struct Passes
{
    std::vector<double> wait;
    std::vector<double> pass;
};

// Running-time passes on this thread for PASSES_FOR_MS, each timed from
// asking for eventMutex, the GUI's queued calls handled between two.
Passes runPasses(PrgDualTimer &program, DualTimerThread &worker)
{
    Passes passes;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < PASSES_FOR_MS) {
        const qint64 asked = clock.nsecsElapsed();
        worker.eventMutex.lock();
        const qint64 locked = clock.nsecsElapsed();
        // Called with eventMutex held, the lock that the rebuilding thread competes for.
        program.showRunningTimes(0);
        worker.eventMutex.unlock();
        passes.wait.push_back(ms(locked - asked));
        passes.pass.push_back(ms(clock.nsecsElapsed() - locked));
        // Outside both timings and after the unlock. It also serves the rebuilding thread, whose
        // icon calls wait for this one.
        QCoreApplication::processEvents();
    }
    std::sort(passes.wait.begin(), passes.wait.end());
    std::sort(passes.pass.begin(), passes.pass.end());
    return passes;
}

// Expects values already sorted in ascending order.
void printRow(const char *what, std::vector<double> &sorted)
{
    std::printf("%-48s %10.3f %10.3f\n", what, BenchTiming::percentile(sorted, 0.5),
                BenchTiming::percentile(sorted, 0.99));
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
    QGuiApplication application(argc, argv);

    std::printf("%-48s %10s %10s\n", "reloadTracks (ms)", "p50", "p99");
    for (const int count : {1000, 10000}) {
        // A fresh race for each count, so the 10,000 do not build on the first 1,000.
        RaceTest::OpenRace open(QStringLiteral("DT_SQ"));
        RunningRace &race = *open.race();
        PrgDualTimer &program = *race.prgDualTimer;
        // Its methods are called directly, from this thread and later from the rebuilder, so the
        // timings hold no hand-over to a worker loop.
        DualTimerThread worker(&program, nullptr);
        program.attachWorker(&worker);
        program.isRankingByChallenges = true;
        race.restoreCurrentRun(1);
        qint64 now = 0;
        DateTime::currentTicks(now);
        fill(race, count, now);
        // Bibs 1 to 4, the ones fill stored for the four tracks; the rebuild looks for its events
        // by these.
        for (int k = 0; k < DualTimerThread::TRACKS; ++k)
            worker.trackBib[std::size_t(k)] = k + 1;

        std::vector<double> rebuilds;
        std::vector<double> counts;
        QElapsedTimer clock;
        int counted = 0;
        for (int i = 0; i < REBUILDS; ++i) {
            clock.start();
            worker.reloadTracks(false);
            rebuilds.push_back(ms(clock.nsecsElapsed()));
            // Calls queued by the rebuild are handled here, so they count neither towards it nor
            // towards the search.
            QCoreApplication::processEvents();
            clock.start();
            counted = countRun(*race.eventsModel);
            counts.push_back(ms(clock.nsecsElapsed()));
        }
        std::sort(rebuilds.begin(), rebuilds.end());
        std::sort(counts.begin(), counts.end());
        const QByteArray rebuild = QStringLiteral("%1 events: reloadTracks").arg(count).toUtf8();
        const QByteArray search = QStringLiteral("%1 events: one search counting them (%2)").arg(count).arg(counted).toUtf8();
        printRow(rebuild.constData(), rebuilds);
        printRow(search.constData(), counts);

        if (count == 10000) {
            // Measured before the second thread exists, as the baseline for the passes beside it.
            Passes alone = runPasses(program, worker);
            std::atomic<bool> stop{false};
            std::atomic<bool> finished{false};
            std::atomic<int> rounds{0};
            std::thread rebuilder([&] {
                // The flag is read between rebuilds, so a rebuild under way is finished and
                // counted after stop is set.
                while (!stop) {
                    worker.reloadTracks(false);
                    ++rounds;
                }
                finished = true;
            });
            Passes beside = runPasses(program, worker);
            stop = true;
            // The rebuilder's icon calls wait for this thread.
            while (!finished)
                QCoreApplication::processEvents();
            // The thread has left its loop by now; joining earlier could block both threads, each
            // waiting for the other.
            rebuilder.join();
            std::printf("\nrunning-time passes for %lld ms at 10000 events (ms): %zu alone, %zu beside %d rebuilds\n",
                        static_cast<long long>(PASSES_FOR_MS), alone.pass.size(), beside.pass.size(), rounds.load());
            printRow("pass alone: wait for eventMutex", alone.wait);
            printRow("pass alone: the pass", alone.pass);
            printRow("beside reloadTracks: wait for eventMutex", beside.wait);
            printRow("beside reloadTracks: the pass", beside.pass);
        }
        // The worker is destroyed at the end of this round, before the race, so the program must
        // let go of it first.
        program.attachWorker(nullptr);
    }
    return 0;
}
