// The vintage-cars trials of 60 cars x 3 runs x 10 trials: the memo page's
// getAllTrialsList, the trial printout of every run (printAllData on the
// pool) and the worker's refreshRow of a finish, each beside one full scan of
// the events list and one calcEventTimes of a finish, in the same run; then
// tube impulses per second through the worker's assignment into 60 rows.
//
// Run: build/bench/bench_vintage_trials

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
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
constexpr int CARS = 60;
constexpr int RUNS = 3;
constexpr int TRIALS = 10;

EventPtr add(RunningRace &race, int bib, int run, int channel, qint64 ticks, qint64 flags)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flags | OWNER_FLAG);
    race.eventsModel->add(event);
    return event;
}

// Each run: a start, nine laps (trials 1 to 9) and the stop (trial 10).
EventPtr seed(RunningRace &race)
{
    race.referenceData.update([](QMap<int, RunningRace::ReferenceData> &map) {
        for (int trial = 1; trial < TRIALS; ++trial)
            map[trial].Time = 30 * SECOND;
    });
    for (int channel = 0; channel < TRIALS; ++channel)
        race.setAverageSpeedLength(channel, 50000);
    Dal_QxORM::DbSession session;
    EventPtr finish;
    for (int run = 1; run <= RUNS; ++run) {
        for (int car = 1; car <= CARS; ++car) {
            const qint64 start = T0 + (qint64(run) * 1000 + car * 10) * SECOND;
            add(race, car, run, Vek3Enum::QSTART, start, START_BIT_FLAG);
            for (int trial = 1; trial < TRIALS; ++trial)
                add(race, car, run, trial, start + trial * (30 * SECOND + car * 100), LAP_BIT_FLAG);
            finish = add(race, car, run, Vek3Enum::QSTOP, start + TRIALS * 31 * SECOND, STOP_BIT_FLAG);
        }
    }
    session.commit();
    return finish;
}

int fullScan(EventsListModelEx &events)
{
    EventInfo info;
    events.initSearch(info, false);
    int found = 0;
    while (const EventPtr event = events.findNext(info, false)) {
        ++found;
        info.current = events.move(event, 1);
        if (!info.current)
            break;
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);

    // One calcEventTimes, the baseline of every figure.
    double times = 0.0;
    // Races are opened one after the other, never two at once.
    {
        RaceTest::OpenRace open(QStringLiteral("VT_TR"));
        RunningRace &race = *open.race();
        PrgVintageCarsTraining &program = *race.prgVintageCarsTraining;
        EventsListModelEx &events = *race.eventsModel;
        const EventPtr finish = seed(race);

        int scanned = 0;
        const double scan = BenchTiming::msPerCall(20, [&] { scanned = fullScan(events); });
        times = BenchTiming::msPerCall(200, [&] {
            Result result;
            events.calcEventTimes(QVariant(), 0, 0, 0, finish, true, result, nullptr, boost::none, 0, true, true);
        });
        int runs = 0;
        const double list = BenchTiming::msPerCall(3, [&] { runs = program.getAllTrialsList().size(); });
        QVariantList picked;
        for (int run = 1; run <= RUNS; ++run)
            for (int car = 1; car <= CARS; ++car)
                picked << QVariantMap{{QStringLiteral("BibNumber"), car}, {QStringLiteral("Run"), run}};
        const double print = BenchTiming::msPerCall(2, [&] {
            program.printAllData(picked);
            program.waitForPrintouts();
        });

        std::printf("%d cars x %d runs x %d trials: %d events, %d finished runs listed (ms per call)\n", CARS, RUNS,
                    TRIALS, scanned, runs);
        std::printf("%-34s %12.3f\n", "one full scan of the events", scan);
        std::printf("%-34s %12.3f\n", "one calcEventTimes of a finish", times);
        std::printf("%-34s %12.1f  = %.0f scans, %.0f calcEventTimes\n", "getAllTrialsList", list, list / scan,
                    list / times);
        std::printf("%-34s %12.1f  = %.0f scans, %.0f calcEventTimes\n", "printAllData of every run", print,
                    print / scan, print / times);

        // refreshRow of car 60's last finish, not as a new passage: only the
        // row's texts and trials.
        {
            VintageCarsTrainingThread worker(&program, nullptr);
            worker.rows[59].bibNumber = CARS;
            worker.rows[59].run = RUNS;
            worker.rows[59].status = 96;
            worker.rows[59].startEvent = finish;
            worker.rows[59].lastEvent = finish;
            const double refresh = BenchTiming::msPerCall(50, [&] { worker.refreshRow(59, false); });
            std::printf("%-34s %12.3f  = %.1f calcEventTimes\n", "refreshRow of a finish", refresh, refresh / times);
        }
    }

    // Tube impulses into the rows: 60 cars started, then each over two tubes
    // (a lap and the finish), assigned over the sequence and stored.
    {
        RaceTest::OpenRace tubes(QStringLiteral("VT_RA"));
        PrgVintageCarsTraining &timed = *tubes.race()->prgVintageCarsTraining;
        timed.setListTubesSequence({QVariantList{1, 2, 20 * SECOND}, QVariantList{2, 3, 30 * SECOND}});
        VintageCarsTrainingThread worker(&timed, nullptr);
        qint64 at = T0;
        int stored = 0;
        const auto impulse = [&](qint64 channel) {
            auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
            event->setLogicalChannel(channel);
            event->setPhysicalChannel(1);
            event->setTicks(boost::optional<qint64>(at += SECOND / 10));
            stored += worker.handleImpulse(0, event) ? 1 : 0;
        };
        QElapsedTimer timer;
        timer.start();
        // Each start pushes the cars before it one row down.
        for (int car = 0; car < CARS; ++car)
            impulse(2);
        for (const qint64 tube : {4, 6})
            for (int car = 0; car < CARS; ++car)
                impulse(tube);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("\n%d tube impulses into 60 rows: %.0f per second (%.3f ms each, %.1f calcEventTimes)\n",
                    stored, stored / seconds, 1000.0 * seconds / stored, 1000.0 * seconds / stored / times);
    }
    return 0;
}
