// calcEventTimes on a race file of 1k and 10k events (starts and finishes of
// run 1): the result row of one finish (mean per call) and of every finish
// (the best of three passes), beside one full scan of the list that matches
// nothing, timed in the same run.
// Usage: bench_event_times [calls of the one-finish row, default 2000]

#include "benchtiming.h"

#include "intakefixture.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>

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
    const int calls = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;

    IntakeTest::IntakeFixture fixture;
    fixture.createRace();
    RunningRace &race = *fixture.race();
    std::printf("calcEventTimes (ms); program type %d\n", race.programType());
    std::printf("%8s %16s %20s %18s\n", "events", "one finish", "every finish (pass)", "full scan (base)");
    for (int count : {1000, 10000}) {
        fillTo(race, count);
        EventsListModelEx model(&race);
        const EventPtr lastFinish = model.getLast();
        Result row;
        const double one = BenchTiming::msPerCall(calls, [&] {
            model.calcEventTimes(QVariant(), 0, 0, 0, lastFinish, true, row, nullptr, boost::none, 0, false, true);
        });
        const double every = BenchTiming::bestMs(3, [&] {
            for (int i = 1; i < model.rowCount(); i += 2)
                model.calcEventTimes(QVariant(), 0, 0, 0, model.get(i), true, row, nullptr, boost::none, 0, false,
                                     true);
        });
        const double scan = BenchTiming::msPerCall(std::max(1, calls / 10), [&] {
            EventInfo info;
            model.initSearch(info, false);
            info.bibNumber = quint32(count + 1);
            model.findNext(info, false);
        });
        std::printf("%8d %16.4f %20.2f %18.4f\n", count, one, every, scan);
    }
    return 0;
}
