// The show-jumping program's page calls: getAllTrialsList over 100 and 500
// riders of one run beside a plain backward walk of the same stop events
// (no results), and saveRunSettings (the 21 keys of a run) beside one
// addOrUpdate of the same run definition. All in the same run.
//
// Run: build/bench/bench_showjumping_program

#include "benchhome.h"
#include "benchtiming.h"
#include "benchwalk.h"
#include "openrace.h"

#include "app/application.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <cstdio>
#include <tuple>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// Ticks per second; the times in addRider are worked out in seconds and scaled by it.
constexpr qint64 SECOND = 50000;
// Used for the cheaper calls; the trial list is timed over three calls instead.
constexpr int REPEATS = 20;

// Adds one ride of run 1 as a start and a stop event. Bib 5 rides 40 + 5 * 18 = 130 s, or
// 6,500,000 ticks, and bib 6 is back at 40 s.
void addRider(RunningRace &race, int bib)
{
    const qint64 net = (40 + (bib % 6) * 18) * SECOND;
    // The 200 s between starts exceed the longest ride of 130 s, so the rides do not overlap.
    const qint64 at = qint64(bib) * 200 * SECOND;
    for (const auto &[channel, ticks, flags] : {std::make_tuple(int(Vek3Enum::QSTART), at, START_BIT_FLAG),
                                                std::make_tuple(int(Vek3Enum::QSTOP), at + net, STOP_BIT_FLAG)}) {
        auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        event->setidRace(race.race());
        event->setBibNumber(bib);
        event->setRun(1);
        event->setLogicalChannel(channel);
        event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
        event->setTicks(boost::optional<qint64>(ticks));
        event->setPenalty(boost::optional<double>(channel == Vek3Enum::QSTART ? 4.0 : 0.0));
        // Stores a correction that is present and zero, rather than leaving the optional empty.
        event->setTimeCorrection(boost::optional<qint64>(0));
        event->setFlag(flags | OWNER_FLAG);
        race.eventsModel->add(event);
    }
}

// Adds the bibs from and to inclusive within one session, committed once at the end; a range with
// from above to adds nobody.
void addRiders(RunningRace &race, int from, int to)
{
    Dal_QxORM::DbSession session;
    for (int bib = from; bib <= to; ++bib)
        addRider(race, bib);
    session.commit();
}

} // namespace

// The trial list is measured at two sizes of the same growing race, then the settings of run 3, a
// run that none of the riders belong to.
int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);

    RaceTest::OpenRace open(QStringLiteral("SJ_SJ"));
    RunningRace &race = *open.race();
    PrgShowJumping &program = *race.prgShowJumping;
    EventsListModelEx &events = *race.eventsModel;

    std::printf("getAllTrialsList of run 1 beside a plain walk of its stops (ms per call)\n");
    std::printf("%-8s %8s %14s %14s\n", "riders", "rows", "trial list", "plain walk");
    int riders = 0;
    for (const int size : {100, 500}) {
        // The size is a total, so only the missing riders are added: bibs 1 to 100 in the first
        // round and 101 to 500 in the second. Setting riders afterwards keeps a bib from being
        // added twice.
        addRiders(race, riders + 1, size);
        riders = size;
        int rows = 0;
        // Each call overwrites rows, so the printed count is that of the last call; the plain walk
        // does the same with stops.
        const double list = BenchTiming::msPerCall(3, [&] { rows = program.getAllTrialsList(1).size(); });
        int stops = 0;
        const double walk = BenchTiming::msPerCall(REPEATS, [&] { stops = countBackward(events, 65535, 48); });
        std::printf("%-8d %8d %14.2f %14.3f  (%d stops)\n", size, rows, list, walk, stops);
    }

    RunDefinitionsListModelEx &runs = *race.runDefinitionsModel;
    // Saved once before timing, so that getByRun(3) below can fetch the definition for the
    // baseline and the first timed save does not include its creation.
    program.saveRunSettings(3, false);
    const auto definition = runs.getByRun(3);
    std::printf("\nthe settings of run 3 (ms per call)\n");
    int toggle = 0;
    const double save = BenchTiming::msPerCall(REPEATS, [&] {
            // Alternates the maximum time between 61 and 60, so every timed save has a changed
            // value to store.
            program.maxTime = 60 + (++toggle % 2);
            program.saveRunSettings(3, false);
        });
    // Writes the definition fetched before the timed saves, the same object in each of the 20
    // calls, as the cost of a single write beside the whole set of keys.
    const double one = BenchTiming::msPerCall(REPEATS, [&] { runs.addOrUpdate(definition); });
    std::printf("%-28s %10.3f\n%-28s %10.3f\n", "saveRunSettings (21 keys)", save, "one addOrUpdate", one);
    return 0;
}
