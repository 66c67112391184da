// Cost of the swimming ranking printout job: every started heat (200 heats
// of four lanes) and the heats printout of one event (50 heats of four
// laps, a section a lap): the job's time and the longest wait of a thread
// that prints a line meanwhile (the printer's lock held by the job); beside,
// in the same run, the baseline: the standard printout of one heat.
//
// Run: build/bench/bench_swimming_printout [rounds, default 3]

#include "benchhome.h"
#include "benchtiming.h"

#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 SECOND = 50000;
// Event times are counted in ticks, 50000 to the second, so the common start of every heat lies at
// 3600 s, or 180,000,000 ticks.
constexpr qint64 START = 3600 * SECOND;
constexpr int ALL_HEATS = 200;
constexpr int EVENT_HEATS = 50;
constexpr int LANES = 4;
// Carried by the lanes that swim. The remaining lanes of a trial get only the first of these three
// flags.
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA;

// Heats 1 to 50: four laps of 25 m, the touches stored; the others one lap of 50 m.
void seedHeats(RunningRace &race, SwimmingThread &worker)
{
    EventsListModelEx &events = *race.eventsModel;
    for (int run = 1; run <= ALL_HEATS; ++run) {
        const int laps = run <= EVENT_HEATS ? 4 : 1;
        const auto start = RaceTest::makeEvent(race, 0, run, Vek3Enum::QSTART, START);
        events.add(start);
        // One slot more than the lanes, so that a lane number from 1 to 4 is the index itself;
        // slot 0 stays empty.
        std::array<Entities::EntityPtr<Entities::Event>, LANES + 1> last{};
        for (int lane = 1; lane <= LANES; ++lane) {
            for (int lap = 1; lap <= laps; ++lap) {
                // The final touch goes on the stop channel and the earlier ones on their lap
                // number: 1, 2, 3, stop in a heat of four laps, and the stop alone in a heat of
                // one.
                const qint64 channel = lap == laps ? qint64(Vek3Enum::QSTOP) : qint64(lap);
                // Lanes lie a second apart and heats 10 ticks apart, so no two touches of the same
                // lap tie. Heat 3, lane 2, lap 2 gives 30 s + 2 s + 30 ticks = 1,600,030 ticks.
                const qint64 net = lap * 15 * SECOND + lane * SECOND + run * 10;
                // The bib is unique per heat and lane because the lane stays below 10: heat 12,
                // lane 3 is bib 123. The trial's lane entry below must use the same formula, or
                // its bib would not match its events.
                auto touch = RaceTest::makeEvent(race, run * 10 + lane, run, channel, START + net);
                touch->setAux(boost::optional<qint64>(lane));
                events.add(touch);
                // Overwritten at each lap, so the final touch is what remains for the trial.
                last.at(std::size_t(lane)) = touch;
            }
        }
        worker.updateTrial(run, [&](SwimmingTrial &t) {
            t.heat = run;
            t.totalLaps = laps;
            t.length = laps == 4 ? 100 : 50;
            t.raceFlags = SWEnum::FLAG_RACE_STARTED | SWEnum::FLAG_RACE_SET;
            t.startEvent = start;
            // Every lane is reset first, including those beyond the four in use; the next loop
            // then fills in the swimming ones.
            for (SwimmingLane &lane : t.lanes)
                lane.laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
            for (int lane = 1; lane <= LANES; ++lane) {
                SwimmingLane &entry = t.lanes.at(std::size_t(lane));
                entry.bibNumber = uint(run * 10 + lane);
                entry.laneFlags = {READY, READY};
                // Only side 0 is filled, in keeping with the single side set in main. Its lap
                // count equals the heat's total, so each lane has swum its full distance.
                entry.touchpadLap[0] = uint(laps);
                entry.lastTouchpadEvent[0] = last.at(std::size_t(lane));
            }
        });
    }
}

struct Figures
{
    // Sorted in ascending order once printRounds returns, so the last element is the maximum.
    std::vector<double> jobMs;
    double worstWaitMs = 0;
};

// Rounds of one printout while a thread keeps taking the printer's lock to
// print a line, as the timing loop does.
Figures printRounds(Printer &printer, SwimmingThread &worker, uint run, uint type, int rounds)
{
    Figures figures;
    std::atomic<bool> stop{false};
    std::atomic<qint64> worstWait{0};
    // The thread captures locals by reference, so it has to be joined before this function
    // returns.
    std::unique_ptr<QThread> liner(QThread::create([&] {
        while (!stop) {
            QElapsedTimer wait;
            wait.start();
            {
                // The inner scope releases the lock before the sleep; held through it, the lock
                // would stall the job being measured.
                const QMutexLocker lock(&printer.mutex);
                const qint64 took = wait.nsecsElapsed();
                // A plain compare and store is enough, since this thread is the only writer.
                if (took > worstWait)
                    worstWait = took;
            }
            QThread::usleep(200);
        }
    }));
    liner->start();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        worker.printRanking(run, type);
        // The clock is read only after this wait, so a round covers the job to its end and not
        // just the call that requests it.
        worker.waitForRankingPrintouts();
        figures.jobMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Set before the wait, which would otherwise never return. Once the thread has ended,
    // worstWait no longer changes and can be read.
    stop = true;
    liner->wait();
    figures.worstWaitMs = double(worstWait) / 1e6;
    std::sort(figures.jobMs.begin(), figures.jobMs.end());
    return figures;
}

// Needs at least one round, because back() on an empty vector is undefined.
void report(const char *name, const Figures &figures)
{
    std::printf("%-34s %10.1f %10.1f %12.2f\n", name, BenchTiming::percentile(figures.jobMs, 0.5),
                figures.jobMs.back(), figures.worstWaitMs);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, as are negative values, so there
    // is always a round to report.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    RaceTest::OpenRace openRace(QStringLiteral("SW_A1"));
    RunningRace &race = *openRace.race();
    PrgSwimming &program = *race.prgSwimming;
    Printer &printer = *openRace.app().printer();
    printer.isEnabled = true;
    auto worker = std::make_unique<SwimmingThread>(&program, nullptr);
    program.worker = worker.get();
    program.configuration = SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO;
    program.totalSides = 1;
    program.totalLanes = LANES;
    seedHeats(race, *worker);

    std::printf("swimming ranking printout, %d rounds (ms; job = printRanking to its end; lock wait = longest "
                "wait of a line printed meanwhile)\n",
                rounds);
    std::printf("%-34s %10s %10s %12s\n", "case", "job p50", "job max", "lock wait");
    report("type 0, one heat (baseline)", printRounds(printer, *worker, 1, SWEnum::STAMPA_STANDARD, rounds));
    report("type 6, 200 heats", printRounds(printer, *worker, 1, SWEnum::STAMPA_CLASS_TUTTE, rounds));
    // Run 1 is one of the 50 heats seeded with four laps.
    report("type 4, 50 heats of 4 laps", printRounds(printer, *worker, 1, SWEnum::STAMPA_CLASS_BATTERIE, rounds));
    // Cleared before the worker is destroyed, so the program, which lives until openRace goes at
    // the end of main, is not left with a dangling pointer.
    program.worker = nullptr;
    worker.reset();
    return 0;
}
