// resetModel of the results list model on a race file of 1k, 10k and 50k
// events (starts and finishes of run 1), beside a plain walk of the same
// events from the last to the first computing each one's times as resetModel
// does, timed in the same run, each the best of three passes.
// Usage: bench_results_model [largest count, default 50000]

#include "benchfinishers.h"
#include "benchhome.h"
#include "benchtiming.h"

#include "intakefixture.h"

#include "entities/event.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "race/runningrace.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int largest = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 50000;

    IntakeTest::IntakeFixture fixture;
    fixture.createRace();
    RunningRace &race = *fixture.race();
    EventsListModelEx *const raceEvents = race.eventsModel;
    std::printf("results model resetModel (ms); program type %d\n", race.programType());
    std::printf("%8s %8s %16s %20s %8s\n", "events", "rows", "resetModel", "plain walk (base)", "ratio");
    for (int count : {1000, 10000, 50000}) {
        if (count > largest)
            break;
        // A start and a finish of run 1 for each bib.
        addBenchFinishers(race, Biz::EventsBiz().count(race.getIdRace(), false) / 2 + 1, count / 2, 1, 0);
        // The race's events model as it stands after the file was filled.
        EventsListModelEx events(&race);
        race.eventsModel = &events;
        ResultsListModel model(&race);
        const double reset = BenchTiming::bestMs(3, [&] { model.resetModel(true); });
        Result row;
        const double walk = BenchTiming::bestMs(3, [&] {
            for (EventPtr event = events.getLast(); event; event = events.move(event, -1))
                events.calcEventTimes(QVariant(), 0, 0, 0, event, true, row, nullptr, boost::none, 0, true, true);
        });
        race.eventsModel = raceEvents;
        std::printf("%8d %8d %16.1f %20.1f %8.2f\n", count, model.rowCount(), reset, walk,
                    walk > 0 ? reset / walk : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
