// The swimming worker rebuilding its trials from a race file of 200 heats of
// 8 lanes and 8 laps (14,400 events): recalcLanes over every trial and over
// one run, each beside a plain findNext walk of the same events (move by 1
// from each event found), in the same run. The worker is made after the
// events are stored, as a recalled race's is. The current trial is the last
// heat, still on course, so the rebuild shows a running heat.
//
// Run: build/bench/bench_swimming_recalc

#include "benchhome.h"
#include "openrace.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int HEATS = 200;
constexpr int LANES = 8;
constexpr int LAPS = 8;
constexpr qint64 START_BIT = 1;
constexpr qint64 LAP_BIT = 2;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 EXCLUDED = 32 | 0x8000;
constexpr int ALL_ROUNDS = 10;
constexpr int RUN_ROUNDS = 50;

// The events the walk finds, as recalcLanes walks them: forward, the next
// search from the row after each event found.
int walk(EventsListModelEx &events, quint32 run)
{
    EventInfo info;
    events.initSearch(info, false);
    info.excludedFlags = EXCLUDED;
    info.run = run;
    int found = 0;
    for (EventPtr e = events.findNext(info, false); e; e = events.findNext(info, false)) {
        ++found;
        info.current = events.move(e, 1);
        if (!info.current)
            break;
    }
    return found;
}

// Median milliseconds of rounds calls.
double medianMs(int rounds, const std::function<void()> &call)
{
    std::vector<qint64> nanos;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        clock.start();
        call();
        nanos.push_back(clock.nsecsElapsed());
    }
    std::sort(nanos.begin(), nanos.end());
    return double(nanos.at(nanos.size() / 2)) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    RaceTest::OpenRace open(QStringLiteral("SW_A2"));
    RunningRace &race = *open.race();
    EventsListModelEx &events = *race.eventsModel;

    // Heats 1 to 199 finished, heat 200 at half distance; two sides.
    const qint64 day = DateTime::getDate();
    for (int heat = 1; heat <= HEATS; ++heat) {
        const qint64 start = day + qint64(heat) * 120 * SECOND;
        const int laps = heat == HEATS ? LAPS / 2 : LAPS;
        for (int lane = 1; lane <= LANES; ++lane) {
            EventPtr made;
            events.store(made, QVariant(), lane, heat, Vek3Enum::QSTART, 1, start, boost::none, qint64(lane),
                         boost::none, boost::none, boost::none, START_BIT);
            for (int lap = 1; lap <= laps; ++lap) {
                const bool finish = lap == LAPS;
                events.store(made, QVariant(), lane, heat, finish ? Vek3Enum::QSTOP : lap, 17,
                             start + lap * 11 * SECOND + lane * SECOND / 10, boost::none, qint64(lane), boost::none,
                             boost::none, boost::none, finish ? STOP_BIT : LAP_BIT);
            }
        }
    }
    race.setCurrentRun(HEATS);
    PrgSwimming &program = *race.prgSwimming;
    SwimmingThread worker(&program, nullptr);
    program.worker = &worker;
    // The laps the heats' run definitions would give.
    for (int heat = 1; heat <= HEATS; ++heat)
        worker.updateTrial(heat, [](SwimmingTrial &t) { t.totalLaps = LAPS; });
    const int total = events.count(false);

    const int walked = walk(events, 0);
    const double walkAll = medianMs(ALL_ROUNDS, [&] { walk(events, 0); });
    const double recalcAll = medianMs(ALL_ROUNDS, [&] { worker.recalcLanes(true); });
    const double walkRun = medianMs(RUN_ROUNDS, [&] { walk(events, 100); });
    const double recalcRun = medianMs(RUN_ROUNDS, [&] { worker.recalcLanes(false, boost::none, 100); });
    const SwimmingTrial last = worker.trial(HEATS);
    const SwimmingTrial middle = worker.trial(100);

    std::printf("a race of %d heats, %d lanes, %d laps on two sides: %d events, %d walked\n", HEATS, LANES, LAPS,
                total, walked);
    std::printf("heat 100: lap %d, started %d; heat %d: lap %d, started %d\n", middle.lapNumber,
                (middle.raceFlags & SWEnum::FLAG_RACE_STARTED) ? 1 : 0, HEATS, last.lapNumber,
                (last.raceFlags & SWEnum::FLAG_RACE_STARTED) ? 1 : 0);
    std::printf("%-48s %6s %10s\n", "call", "rounds", "median ms");
    std::printf("%-48s %6d %10.2f\n", "recalcLanes, every trial", ALL_ROUNDS, recalcAll);
    std::printf("%-48s %6d %10.2f\n", "baseline: findNext walk of every event", ALL_ROUNDS, walkAll);
    std::printf("%-48s %6d %10.2f\n", "recalcLanes, run 100", RUN_ROUNDS, recalcRun);
    std::printf("%-48s %6d %10.2f\n", "baseline: findNext walk of run 100", RUN_ROUNDS, walkRun);
    program.worker = nullptr;
    return 0;
}
