// A burst of touches on a swimming heat: 10 lanes on two pool sides touch
// within 100 ms (20 touches), each through the touch registration with its
// store, lane ranking and board commands, until every lane is ranked; the
// p50 and p99 of one touch and the whole burst, beside 20 rows stored bare
// (benchbareinsert.h), all in the same run on an open race of SW_A2.
//
// Run: build/bench/bench_swimming_burst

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
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int LANES = 10;
constexpr int TOUCHES = 2 * LANES;
constexpr int TOUCH_ORIGIN = 2;
constexpr int TOUCH_KIND = 8;
// 100 ms over the burst.
constexpr qint64 TOUCH_STEP = SECOND / 10 / TOUCHES;

EventPtr rawEvent(qint64 logical, qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setLogicalChannel(logical);
    event->setPhysicalChannel(1);
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

double percentile(std::vector<qint64> nanos, double p)
{
    if (nanos.empty())
        return 0;
    std::sort(nanos.begin(), nanos.end());
    const size_t at = std::min(nanos.size() - 1, size_t(double(nanos.size() - 1) * p + 0.5));
    return double(nanos.at(at)) / 1000.0;
}

void printRow(const char *what, const std::vector<qint64> &nanos)
{
    std::printf("%-46s %6zu %10.1f %10.1f\n", what, nanos.size(), percentile(nanos, 0.5), percentile(nanos, 0.99));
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
    program.totalLanes = LANES;
    EventsListModelEx &events = *race.eventsModel;
    QElapsedTimer benchClock;
    benchClock.start();

    const EventPtr start = events.storeEvent(1, rawEvent(0, clock.now()), 1, 1);
    // Two laps: the first ends on side 1, the finish on side 0; every side
    // armed, as after the rearm time.
    worker.updateTrial(1, [&](SwimmingTrial &t) {
        t.totalLaps = 2;
        t.startEvent = start;
        t.raceFlags = SWEnum::FLAG_RACE_STARTED;
        for (int lane = 1; lane <= LANES; ++lane) {
            const int flags = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA
                              | SWEnum::FLAG_LANE_ARMATA;
            t.lanes[std::size_t(lane)].laneFlags = {flags, flags};
            t.lanes[std::size_t(lane)].bibNumber = uint(lane);
        }
    });

    std::vector<qint64> touches;
    const qint64 burstStart = benchClock.nsecsElapsed();
    for (int side : {1, 0}) {
        clock.advance(30 * SECOND);
        for (int lane = 1; lane <= LANES; ++lane) {
            clock.advance(TOUCH_STEP);
            // The lap is in the channel when the registration takes a touch.
            const EventPtr raw = rawEvent(side == 1 ? 1 : 65535, clock.now());
            const qint64 before = benchClock.nsecsElapsed();
            worker.registerTouch(1, raw, lane, TOUCH_ORIGIN, TOUCH_KIND, side);
            touches.push_back(benchClock.nsecsElapsed() - before);
            // Rearmed at once for the next lap.
            worker.updateTrial(1, [&](SwimmingTrial &t) {
                for (int &word : t.lanes[std::size_t(lane)].laneFlags)
                    word |= SWEnum::FLAG_LANE_ARMATA;
            });
        }
    }
    const std::vector<qint64> burst{benchClock.nsecsElapsed() - burstStart};
    const SwimmingTrial ranked = worker.trial(1);
    int finished = 0;
    for (int lane = 1; lane <= LANES; ++lane)
        finished += ranked.lanes[std::size_t(lane)].rank >= 1 && ranked.lanes[std::size_t(lane)].rank <= 10;

    const BareInserts bare = bareInserts(home.home.path(), "NORMAL", TOUCHES, SECOND, benchClock);
    std::printf("a burst of %d touches, %d lanes on two sides: %d lanes ranked, every lane done: %s\n", TOUCHES, LANES,
                finished, (ranked.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL) ? "yes" : "no");
    std::printf("%-46s %6s %10s %10s\n", "", "count", "p50 us", "p99 us");
    printRow("touch: store, lane ranking, board commands", touches);
    printRow("the whole burst until all are ranked", burst);
    printRow("baseline: bare insert, synchronous NORMAL", bare.latencies);
    program.worker = nullptr;
    return 0;
}
