// Refiltering the events proxy over 10,000 events of a single-start race
// (about 2,100 athletes, start, three laps and a finish; every fourth still
// on course): with one row per bib and run (unique) and with the on-course
// filter (isRunning), beside a refilter with no filter set, in the same run.
// Usage: bench_events_proxy [refilters per figure, default 20]

#include "benchhome.h"
#include "benchtiming.h"

#include "openrace.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/eventslistsproxymodel.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// Times how long the proxy takes to rebuild its mapping under different filters. Events go
// straight into storage, the race's model is refreshed to pick them up, and a fresh proxy per case
// is laid over that model. The case without a filter runs first, because its median divides the
// later ones.
constexpr int EVENTS = 10000;
constexpr int LAPS = 3;

void seed(RunningRace &race)
{
    Biz::EventsBiz events;
    qint64 rowIndex = events.count(race.getIdRace(), false);
    int made = 0;
    // Four bibs give 5 + 5 + 5 + 4 = 19 events, so 2,104 bibs give 9,994. Bib 2105 adds five and
    // bib 2106 only its start, which leaves 527 bibs without a finish.
    for (int bib = 1; made < EVENTS; ++bib) {
        for (int line = 0; line <= LAPS + 1 && made < EVENTS; ++line, ++made) {
            const bool finish = line == LAPS + 1;
            // Leaving by break skips ++made, so the missing finish is not counted and the total is
            // still exactly EVENTS.
            if (finish && bib % 4 == 0)
                break;
            auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
            event->setidRace(race.race());
            event->setBibNumber(bib);
            event->setRun(1);
            event->setLogicalChannel(finish ? qint64(Vek3Enum::QSTOP) : line);
            event->setPhysicalChannel(7);
            // Bib offsets stay below 211,000 ticks, far under the 5,000,000 between lines, so all
            // starts come before the first lap. Rows are grouped by bib, though, so row order is
            // not time order.
            event->setTicks(boost::optional<qint64>(qint64(line) * 5000000 + bib * 100));
            event->setFlag(line == 0 ? EventBits::START_BIT_FLAG
                                     : finish ? EventBits::STOP_BIT_FLAG : EventBits::LAP_BIT_FLAG);
            event->setRowIndex(rowIndex++);
            events.add(event);
        }
    }
}

struct Figures
{
    double p50 = 0;
    double max = 0;
    int shown = 0;
};

Figures refilters(EventsListsProxyModel &proxy, int times)
{
    // A view asks for the rows first: only a mapping that exists is refiltered.
    proxy.rowCount();
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        proxy.refreshFilter();
        // Asking for the rows inside the timed span also counts work the proxy may put off until
        // it is read.
        proxy.rowCount();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // ms.back() is the maximum only because of the sort, and needs at least one sample; main
    // passes three or more.
    return {BenchTiming::percentile(ms, 0.5), ms.back(), proxy.rowCount()};
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    // Text that is not a number converts to 0 and so ends up as 3 refilters.
    const int times = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 20;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    seed(race);
    race.eventsModel->refresh();

    std::printf("events proxy refilter over %d events, %d refilters each (ms)\n", race.eventsModel->rowCount(),
                times);
    std::printf("%-28s %10s %10s %8s %8s\n", "filter", "p50", "max", "shown", "x plain");
    const struct
    {
        const char *name;
        std::function<void(EventsListsProxyModel &)> set;
    } cases[] = {
        {"none (baseline)", [](EventsListsProxyModel &) {}},
        {"unique", [](EventsListsProxyModel &p) { p.setUnique(true); }},
        {"isRunning", [](EventsListsProxyModel &p) { p.setIsRunning(true); }},
        {"unique + isRunning", [](EventsListsProxyModel &p) {
             p.setUnique(true);
             p.setIsRunning(true);
         }},
    };
    double plain = 0;
    for (const auto &c : cases) {
        EventsListsProxyModel proxy;
        proxy.classBegin();
        proxy.setSource(race.eventsModel);
        // The filter is set between classBegin and componentComplete, the order in which the QML
        // engine would set properties.
        c.set(proxy);
        proxy.componentComplete();
        const Figures figures = refilters(proxy, times);
        if (plain == 0)
            plain = figures.p50;
        std::printf("%-28s %10.2f %10.2f %8d %8.1f\n", c.name, figures.p50, figures.max, figures.shown,
                    figures.p50 / plain);
    }
    return 0;
}
