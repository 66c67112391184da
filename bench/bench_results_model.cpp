// resetModel of the results list model on a race file of 1k, 10k and 50k
// events (starts and finishes of run 1), beside a plain walk of the same
// events from the last to the first computing each one's times as resetModel
// does, timed in the same run. Usage: bench_results_model [largest count,
// default 50000]

#include "benchtiming.h"

#include "intakefixture.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// Event i: the start (even i) or the finish (odd i) of bib i / 2 + 1.
void fillTo(RunningRace &race, int count)
{
    Biz::EventsBiz events;
    for (int i = events.count(race.getIdRace(), false); i < count; ++i) {
        auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        event->setidRace(race.race());
        event->setBibNumber(i / 2 + 1);
        event->setRun(1);
        const bool start = i % 2 == 0;
        event->setLogicalChannel(start ? Vek3Enum::QSTART : Vek3Enum::QSTOP);
        event->setPhysicalChannel(7);
        event->setFlag(start ? EventBits::START_BIT_FLAG : EventBits::STOP_BIT_FLAG);
        event->setTicks(boost::optional<qint64>(qint64(i) * 50000));
        event->setRowIndex(i);
        events.add(event);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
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
        fillTo(race, count);
        // The race's events model as it stands after the file was filled.
        EventsListModelEx events(&race);
        race.eventsModel = &events;
        ResultsListModel model(&race);
        const double reset = BenchTiming::msPerCall(1, [&] { model.resetModel(true); });
        Result row;
        int timed = 0;
        const double walk = BenchTiming::msPerCall(1, [&] {
            timed = 0;
            for (EventPtr event = events.getLast(); event; event = events.move(event, -1)) {
                if (events.calcEventTimes(QVariant(), 0, 0, 0, event, true, row, nullptr, boost::none, 0, true, true))
                    ++timed;
            }
        });
        race.eventsModel = raceEvents;
        std::printf("%8d %8d %16.1f %20.1f %8.2f\n", count, model.rowCount(), reset, walk,
                    walk > 0 ? reset / walk : 0.0);
        if (model.rowCount() != timed)
            std::printf("  (%d events gave times)\n", timed);
    }
    return 0;
}
