// The database writes of a swimming heat: 8 lanes of 8 laps on two pool
// sides (a start per lane, then every touch through the touch registration)
// and the idle pass's setting write of each published event ("InfoIndex"),
// beside the same number of rows stored bare (benchbareinsert.h). All in the
// same run, on an open race of configuration SW_A2.
//
// Run: build/bench/bench_swimming_heat_writes

#include "benchbareinsert.h"
#include "benchhome.h"
#include "openrace.h"

#include "entities/event.h"
#include "models/eventslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int LANES = 8;
constexpr int LAPS = 8;
constexpr int START_FLAG = 1;
constexpr int TOUCH_ORIGIN = 2;
constexpr int TOUCH_KIND = 8;

EventPtr rawEvent(qint64 logical, qint64 physical, qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setLogicalChannel(logical);
    event->setPhysicalChannel(physical);
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

// The touchpad inputs of SW_A2: lane L, side 0 in the banks from 16, side 1
// in the banks from 64.
int touchInput(int lane, int side)
{
    const int bank = side == 0 ? 16 * (1 + (lane - 1) / 4) : 64 + 16 * ((lane - 1) / 4);
    return bank + 2 * ((lane - 1) % 4) + 1;
}

struct Figures
{
    double median = 0;
    double mean = 0;
};

Figures micros(std::vector<qint64> nanos)
{
    Figures figures;
    if (nanos.empty())
        return figures;
    std::sort(nanos.begin(), nanos.end());
    figures.median = double(nanos.at(nanos.size() / 2)) / 1000.0;
    figures.mean = double(std::accumulate(nanos.begin(), nanos.end(), qint64(0))) / 1000.0 / double(nanos.size());
    return figures;
}

void printRow(const char *what, size_t count, const Figures &figures)
{
    std::printf("%-44s %6zu %12.1f %12.1f\n", what, count, figures.median, figures.mean);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    SteppedTickClock clock(QDateTime(QDate::currentDate(), QTime(10, 0)));

    RaceTest::OpenRace open(QStringLiteral("SW_A2"));
    RunningRace &race = *open.race();
    race.setCurrentRun(1);
    PrgSwimming &program = *race.prgSwimming;
    SwimmingThread worker(&program, nullptr);
    program.worker = &worker;
    EventsListModelEx &events = *race.eventsModel;
    QElapsedTimer benchClock;
    benchClock.start();

    // The start: one row per lane.
    std::vector<qint64> starts;
    EventPtr heatStart;
    for (int lane = 1; lane <= LANES; ++lane) {
        const EventPtr raw = rawEvent(0, 1, clock.now());
        raw->setAux(lane);
        const qint64 before = benchClock.nsecsElapsed();
        const EventPtr stored = events.storeEvent(lane, raw, 1, START_FLAG);
        starts.push_back(benchClock.nsecsElapsed() - before);
        if (!heatStart)
            heatStart = stored;
    }
    worker.updateTrial(1, [&](SwimmingTrial &t) {
        t.totalLaps = LAPS;
        t.startEvent = heatStart;
        t.raceFlags = SWEnum::FLAG_RACE_STARTED;
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            const int flags = lane <= LANES ? SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA
                                                  | SWEnum::FLAG_LANE_PARTITA
                                            : 0;
            t.lanes[std::size_t(lane)].laneFlags = {flags, flags};
            t.lanes[std::size_t(lane)].bibNumber = uint(lane);
        }
    });

    // The touches: the laps alternate sides, the last one ends on side 0.
    std::vector<qint64> touches;
    for (int lap = 1; lap <= LAPS; ++lap) {
        clock.advance(11 * SECOND);
        const int side = lap % 2 == 1 ? 1 : 0;
        for (int lane = 1; lane <= LANES; ++lane) {
            const int logical = (side == 0 ? 30 : 130) + lane;
            const EventPtr raw = rawEvent(logical, touchInput(lane, side), clock.now());
            worker.classifyImpulse(1, raw);
            const qint64 before = benchClock.nsecsElapsed();
            worker.registerTouch(1, raw, lane, TOUCH_ORIGIN, TOUCH_KIND);
            touches.push_back(benchClock.nsecsElapsed() - before);
        }
    }
    const int stored = events.count(false);

    // The idle pass saves the next row to publish after each publication.
    std::vector<qint64> settings;
    for (int row = 0; row < stored; ++row) {
        const qint64 before = benchClock.nsecsElapsed();
        race.saveValue(QStringLiteral("InfoIndex"), QString::number(row + 1));
        settings.push_back(benchClock.nsecsElapsed() - before);
    }

    const BareInserts normal = bareInserts(home.home.path(), "NORMAL", stored, SECOND, benchClock);
    const BareInserts full = bareInserts(home.home.path(), "FULL", stored, SECOND, benchClock);

    std::printf("a heat of %d lanes and %d laps on two sides: %d rows stored\n", LANES, LAPS, stored);
    std::printf("%-44s %6s %12s %12s\n", "write", "count", "median us", "mean us");
    printRow("start rows (storeEvent)", starts.size(), micros(starts));
    printRow("touches (registerTouch, with its store)", touches.size(), micros(touches));
    printRow("idle-pass setting writes (\"InfoIndex\")", settings.size(), micros(settings));
    printRow("baseline: bare insert, synchronous NORMAL", normal.latencies.size(), micros(normal.latencies));
    printRow("baseline: bare insert, synchronous FULL", full.latencies.size(), micros(full.latencies));
    program.worker = nullptr;
    return 0;
}
