// The printer's main road. printEvent: per-call latency (mean, p99) of the
// standard timing line while the printout form consumes every piece, beside
// emitting the same pieces bare (printText of the recorded texts) to the same
// form. printRunResult: one bib's block (start, 8 laps, stop) on a race file
// of 1k, 10k and 50k events, beside one full search over the same events
// that matches nothing, timed in the same run.
//
// Run: build/bench/bench_timing_lines [lines, default 5000]

#include "benchhome.h"
#include "benchtiming.h"

#include "intakefixture.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr int LAPS = 8;
// fillTo and the choice of the last bib in main both divide by this ten, so event counts have to
// be multiples of ten for the last bib to have its stop.
constexpr int EVENTS_PER_BIB = LAPS + 2;

// Builds an event without storing it: fillTo adds it to the race, main hands one straight to the
// printer. Ticks grow by 50000 per row, multiplied as qint64 because from row 42950 on the product
// no longer fits 32 bits.
EventPtr makeEvent(RunningRace &race, int row, int bib, int channel, qint64 flags)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(1);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(3);
    event->setFlag(flags);
    event->setTicks(boost::optional<qint64>(qint64(row) * 50000));
    event->setRowIndex(row);
    return event;
}

// Bib b: its start, LAPS laps and its stop, one after the other.
void fillTo(RunningRace &race, int count)
{
    Biz::EventsBiz events;
    // Carries on from the events already stored, so calls with rising counts extend one race:
    // event 999 is bib 100's stop (step 9), event 1000 the start of bib 101 (step 0).
    for (int i = events.count(race.getIdRace(), false); i < count; ++i) {
        const int bib = i / EVENTS_PER_BIB + 1;
        const int step = i % EVENTS_PER_BIB;
        if (step == 0)
            events.add(makeEvent(race, i, bib, Vek3Enum::QSTART, EventBits::START_BIT_FLAG));
        else if (step <= LAPS)
            events.add(makeEvent(race, i, bib, step, EventBits::LAP_BIT_FLAG));
        else
            events.add(makeEvent(race, i, bib, Vek3Enum::QSTOP, EventBits::STOP_BIT_FLAG));
    }
}

struct Latency
{
    double meanUs = 0;
    double p99Us = 0;
};

// Times each call on its own and runs the event loop between calls, outside the timed span, so the
// figures leave out what the form does there. calls must be above zero, as the mean divides by it.
Latency timeCalls(int calls, const std::function<void()> &work)
{
    std::vector<double> us;
    us.reserve(std::size_t(calls));
    QElapsedTimer timer;
    for (int n = 0; n < calls; ++n) {
        timer.start();
        work();
        us.push_back(double(timer.nsecsElapsed()) / 1e3);
        // The form takes its pieces as the event loop runs.
        if (n % 50 == 49)
            QCoreApplication::processEvents();
    }
    // Takes what is left after the last full fifty, the final 20 of 120 calls, so that it doesn't
    // run into the next measurement.
    QCoreApplication::processEvents();
    Latency latency;
    for (double value : us)
        latency.meanUs += value;
    latency.meanUs /= calls;
    std::sort(us.begin(), us.end());
    latency.p99Us = BenchTiming::percentile(us, 0.99);
    return latency;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Qt reads the platform from the environment as the application is built, so this has to come
    // first.
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 5000;

    IntakeTest::IntakeFixture fixture;
    fixture.createRace();
    RunningRace &race = *fixture.race();

    Printer printer;
    printer.init();
    printer.setRunningRace(&race);
    QQuickView view;
    // Set before the source loads, so the form's bindings find printer when first evaluated.
    view.engine()->rootContext()->setContextProperty(QStringLiteral("printer"), &printer);
    view.setSource(QUrl(QStringLiteral("qrc:/forms/PrintoutForm.qml")));
    view.resize(320, 240);
    view.show();

    const EventPtr event = makeEvent(race, 41, 12, Vek3Enum::QSTOP, EventBits::STOP_BIT_FLAG);
    QStringList pieces;
    QMetaObject::Connection recording =
        QObject::connect(&printer, &Printer::newText, [&pieces](const QString &text, bool) { pieces << text; });
    printer.printEvent(event);
    // Recording ends before timing starts, so the timed calls don't add to pieces, the list the
    // bare loop below walks.
    QObject::disconnect(recording);
    const Latency line = timeCalls(lines, [&] { printer.printEvent(event); });
    const Latency bare = timeCalls(lines, [&] {
        // The last two pieces go out with 0 as first argument, those before with 1: of five
        // pieces, 0 to 2 get 1, and 3 and 4 get 0.
        for (int n = 0; n < pieces.size(); ++n)
            printer.printText(n + 2 >= pieces.size() ? 0 : 1, 2, pieces.at(n));
    });
    std::printf("printEvent, printout form consuming, %d lines (us per line)\n", lines);
    std::printf("%-28s %10s %10s %14s\n", "", "mean", "p99", "lines/s");
    std::printf("%-28s %10.2f %10.2f %14.0f\n", "printEvent", line.meanUs, line.p99Us, 1e6 / line.meanUs);
    std::printf("%-28s %10.2f %10.2f %14.0f\n", "same pieces bare (base)", bare.meanUs, bare.p99Us,
                1e6 / bare.meanUs);

    std::printf("\nprintRunResult of the last bib, %d laps (ms)\n", LAPS);
    std::printf("%8s %16s %18s\n", "events", "printRunResult", "full search (base)");
    for (int count : {1000, 10000, 50000}) {
        fillTo(race, count);
        EventsListModelEx model(&race);
        printer.eventsModel = &model;
        const uint lastBib = uint(count / EVENTS_PER_BIB);
        const int calls = count >= 50000 ? 20 : 100;
        const double block = BenchTiming::msPerCall(calls, [&] { printer.printRunResult(lastBib, 1, true); });
        QCoreApplication::processEvents();
        const double scan = BenchTiming::msPerCall(calls, [&] {
            EventInfo info;
            model.initSearch(info, false);
            // Set after initSearch, so that call can't replace it. Bibs run to count / 10: with
            // 1000 events the last is 100, so 1001 matches nothing.
            info.bibNumber = quint32(count + 1);
            model.findNext(info, false);
        });
        std::printf("%8d %16.4f %18.4f\n", count, block, scan);
        // The model ends with this pass of the loop, so the printer must let go of it first.
        printer.eventsModel = nullptr;
    }
    return 0;
}
