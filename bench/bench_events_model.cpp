// The events model on a race file: a worker's store (a blocking call onto the
// GUI thread that writes the file and appends) with 1k, 10k and 50k events
// loaded, beside a bare EventsBiz::add on the worker's own connection; and
// opening the race's 50k events (paged load into the model) beside a plain
// SELECT of them, each the best of three passes.
// Usage: bench_events_model [stores per size, default 300]

#include "benchhome.h"
#include "benchtiming.h"

#include "intakefixture.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

EventPtr makeEvent(RunningRace &race, qint64 bib, qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(1);
    event->setLogicalChannel(bib % 2 == 0 ? 0 : 65535);
    event->setPhysicalChannel(7);
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

// Adds events to the file (not through a model) until it holds count.
void fillTo(RunningRace &race, int count)
{
    Biz::EventsBiz events;
    for (int i = events.count(race.getIdRace(), false); i < count; ++i) {
        const EventPtr event = makeEvent(race, 1 + i % 500, 1000 + i);
        event->setRowIndex(i);
        events.add(event);
    }
}

struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
};

// Runs work `calls` times on a worker thread, each call timed in ms, while
// the GUI thread serves its event loop.
template <class Work> Percentiles onWorker(int calls, Work work)
{
    std::vector<double> ms;
    ms.reserve(std::size_t(calls));
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < calls; ++i) {
            QElapsedTimer timer;
            timer.start();
            work(i);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    std::sort(ms.begin(), ms.end());
    return {BenchTiming::percentile(ms, 0.5), BenchTiming::percentile(ms, 0.99)};
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int stores = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 300;

    IntakeTest::IntakeFixture fixture;
    fixture.createRace();
    RunningRace &race = *fixture.race();
    std::printf("worker store latency, %d stores per size (ms)\n", stores);
    std::printf("%8s %22s %22s\n", "loaded", "model store p50/p99", "bare EventsBiz::add p50/p99");
    for (int loaded : {1000, 10000, 50000}) {
        fillTo(race, loaded);
        auto model = std::make_unique<EventsListModelEx>(&race);
        const Percentiles store = onWorker(stores, [&](int i) {
            EventPtr out;
            model->store(out, QUuid::createUuid().toString(QUuid::WithoutBraces), 1 + i % 500, 1, 0, 7,
                         qint64(5000000 + i));
        });
        // Numbered after the model's rows, so the file stays in RowIndex order.
        const int next = model->count(false);
        model.reset();
        const Percentiles bare = onWorker(stores, [&](int i) {
            Biz::EventsBiz events;
            const EventPtr event = makeEvent(race, 1 + i % 500, 6000000 + i);
            event->setRowIndex(next + i);
            events.add(event);
        });
        std::printf("%8d %10.3f / %-10.3f %10.3f / %-10.3f\n", loaded, store.p50, store.p99, bare.p50, bare.p99);
    }

    fillTo(race, 50000 + 0);
    const int total = Biz::EventsBiz().count(race.getIdRace(), false);
    // Best of a few passes each: on a loaded machine a single pass mostly
    // measures the scheduler.
    constexpr int passes = 3;
    std::unique_ptr<EventsListModelEx> opened;
    double openMs = -1;
    for (int pass = 0; pass < passes; ++pass) {
        opened.reset(); // the previous pass's model goes before the clock starts
        QElapsedTimer timer;
        timer.start();
        opened = std::make_unique<EventsListModelEx>(&race);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (openMs < 0 || ms < openMs)
            openMs = ms;
    }
    QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-plain"));
    file.setDatabaseName(fixture.raceFile());
    file.open();
    int read = 0;
    const double plainMs = BenchTiming::bestMs(passes, [&] {
        QSqlQuery plain(file);
        plain.prepare(QStringLiteral("SELECT * FROM Events WHERE idRace = :idRace ORDER BY RowIndex"));
        plain.bindValue(QStringLiteral(":idRace"), race.getIdRace());
        plain.exec();
        read = 0;
        while (plain.next())
            ++read;
    });
    // The same events read in OFFSET pages of the model's size, for comparison.
    const double offsetMs = BenchTiming::bestMs(passes, [&] {
        Biz::EventsBiz events;
        for (int offset = 0;; offset += EventsListModelEx::LOAD_PAGE) {
            if (events.listFilter(race.getIdRace(), EventsListModelEx::LOAD_PAGE, offset).size()
                < EventsListModelEx::LOAD_PAGE)
                break;
        }
    });
    std::printf("opening %d events (best of %d): model %.1f ms (%d rows), plain SELECT %.1f ms (%d rows), %.1fx\n",
                total, passes, openMs, opened->rowCount(), plainMs, read, openMs / plainMs);
    std::printf("  (the same events in OFFSET pages through EventsBiz::listFilter: %.1f ms, %.1fx)\n", offsetMs,
                offsetMs / plainMs);
    return 0;
}
