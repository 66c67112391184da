// The simple stopwatch's own passes over the events: stopwatchRunningTime
// per 100 ms cycle, reloadStopwatch of one run among 10k and 50k events, and
// getAllTrialsList of 1,000 trials; each beside one search over the same
// events in the same run (the run's events found forwards, or the trials'
// starts walked backwards, without any result computed).
//
// Run: build/bench/bench_simple_stopwatch

#include "benchhome.h"
#include "benchtiming.h"
#include "benchwalk.h"
#include "openrace.h"

#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = 1800000000LL;
constexpr int TIMED_BIB = 1;
constexpr int TIMED_LAPS = 20;
constexpr int REPEATS = 20;

// Adds one event of any kind to the race; callers give the time in ticks and the flag of the
// event's kind. Only a stop gets an aux value.
void add(RunningRace &race, int bib, int run, int channel, qint64 ticks, qint64 flags)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    event->setTicks(boost::optional<qint64>(ticks));
    if (channel == Vek3Enum::QSTOP)
        event->setAux(boost::optional<qint64>(1));
    event->setFlag(flags | OWNER_FLAG);
    race.eventsModel->add(event);
}

// Other competitors' starts and stops until the race holds count events.
void fillTo(RunningRace &race, int count, int &bib)
{
    // One session spans all the pairs of a call and is committed once at the end.
    Dal_QxORM::DbSession session;
    // Events come in pairs, so a pair is added only while two places are free, and count is never
    // exceeded. From 22 events, 10,000 is reached exactly after 4,989 pairs; a count of 2,001 from
    // an empty race stops at 2,000.
    while (race.eventsModel->rowCount() + 1 < count) {
        ++bib;
        // Starts lie one second apart but each run lasts 40 s, so the competitors overlap. Bib 101
        // runs from T0 + 101 s to T0 + 141 s, in the middle of the timed bib's run.
        const qint64 at = T0 + qint64(bib) * SECOND;
        add(race, bib, 1, Vek3Enum::QSTART, at, START_BIT_FLAG);
        add(race, bib, 1, Vek3Enum::QSTOP, at + 40 * SECOND, STOP_BIT_FLAG);
    }
    session.commit();
}

// The timed bib's run: a start, its laps and the stop.
void addTimedRun(RunningRace &race)
{
    Dal_QxORM::DbSession session;
    // The run has 22 events: the start at T0, laps on channels 1 to 20 every 30 s, and the stop at
    // 21 * 30 = 630 s.
    add(race, TIMED_BIB, 1, Vek3Enum::QSTART, T0, START_BIT_FLAG);
    for (int lap = 1; lap <= TIMED_LAPS; ++lap)
        add(race, TIMED_BIB, 1, lap, T0 + lap * 30 * SECOND, LAP_BIT_FLAG);
    add(race, TIMED_BIB, 1, Vek3Enum::QSTOP, T0 + (TIMED_LAPS + 1) * 30 * SECOND, STOP_BIT_FLAG);
    session.commit();
}

// The search the reload makes, with nothing done for its hits: how many.
int runSearch(EventsListModelEx &events)
{
    EventInfo info;
    events.initSearch(info, false);
    info.bibNumber = TIMED_BIB;
    info.run = 1;
    info.excludedFlags = SPEED_BIT_FLAG;
    int hits = 0;
    for (EventPtr hit = events.findNext(info, false); hit; hit = events.findNext(info, false)) {
        ++hits;
        // The next search has to begin one event past the hit, otherwise it would meet the same
        // event again. No event there means the hit, already counted, was the last one, and the
        // loop ends without another search.
        info.current = events.move(hit, 1);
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

    std::printf("reloadStopwatch of bib %d's run (start, %d laps, stop) beside one search of that run (ms)\n",
                TIMED_BIB, TIMED_LAPS);
    std::printf("%-8s %14s %14s %14s\n", "events", "reload", "running time", "one search");
    {
        RaceTest::OpenRace open(QStringLiteral("SS_AT"));
        RunningRace &race = *open.race();
        PrgSimpleStopwatch &program = *race.prgSimpleStopwatch;
        EventsListModelEx &events = *race.eventsModel;
        SimpleStopwatchThread worker(&program);
        // The reload gets no bib as an argument, so the worker's current one is set beforehand.
        worker.currentBibNumber = TIMED_BIB;
        addTimedRun(race);
        // fillTo raises the bib before using it, so the others start at 101 and never mix with the
        // timed bib 1. The variable lives on across both sizes, and the second goes on with new
        // bibs.
        int bib = 100;
        for (const int size : {10000, 50000}) {
            fillTo(race, size, bib);
            const double reload = BenchTiming::msPerCall(3, [&] { worker.reloadStopwatch(false, EventPtr(), false); });
            // The worker is attached only while the cycle is timed, and detached before it goes
            // out of scope, so the program is not left pointing at it.
            program.worker = &worker;
            race.runningTimeFlags[0] = true;
            // 20 * 50 = 1,000 calls, many more than for the reload, as a single cycle is expected
            // to be short; its column has a fourth decimal too.
            const double cycle = BenchTiming::msPerCall(REPEATS * 50, [&] { program.stopwatchRunningTime(); });
            program.worker = nullptr;
            int hits = 0;
            // The hit count is carried out of the lambda and printed, which shows that the search
            // really covered the run's 22 events.
            const double search = BenchTiming::msPerCall(REPEATS, [&] { hits = runSearch(events); });
            std::printf("%-8d %14.3f %14.4f %14.3f  (%d events of the run)\n", events.rowCount(), reload, cycle,
                        search, hits);
        }
    }

    std::printf("\ngetAllTrialsList of 1000 trials (a 1 ms turn of the GUI after each) beside a walk of their "
                "starts (ms per call)\n");
    // The first race closed with its block, so this one starts without the timed run or the
    // earlier competitors, and bibs can begin at 1.
    RaceTest::OpenRace open(QStringLiteral("SS_AT"));
    RunningRace &race = *open.race();
    int bib = 0;
    // Gives 1,000 start and stop pairs, which are the 1,000 trials.
    fillTo(race, 2001, bib);
    int rows = 0;
    // Two calls are enough: with a 1 ms turn after each of 1,000 trials, one call already takes
    // about a second or more.
    const double list = BenchTiming::msPerCall(2, [&] { rows = race.prgSimpleStopwatch->getAllTrialsList(0).size(); });
    int starts = 0;
    // The starts found are printed beside the list's rows, so the reader can compare what the two
    // passes covered.
    const double walk = BenchTiming::msPerCall(REPEATS, [&] { starts = countBackward(*race.eventsModel, Vek3Enum::QSTART, ANN_FLAG | SPEED_BIT_FLAG); });
    std::printf("%-8s %14s %14s\n%-8d %14.1f %14.3f  (%d starts)\n", "trials", "trials list", "start walk", rows,
                list, walk, starts);
    return 0;
}
