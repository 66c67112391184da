// The next-to computation of a single-start race with 100 and 500 athletes
// on course over 4 lap lines: the time from a request to the publication of
// its cycle on a quiet race, and the wait of a stop worker's getNextTo right
// after each change while the events change 20 times a second; beside one
// listRunningEvents query of the same race, in the same run.
// Usage: bench_next_to [getNextTo asks per size, default 100]

#include "benchhome.h"
#include "benchtiming.h"

#include "openrace.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr int LAP_LINES = 4;
constexpr int CHANGE_INTERVAL_MS = 50;

EventPtr makeEvent(RunningRace &race, qint64 bib, qint64 line, qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(1);
    event->setLogicalChannel(line);
    event->setPhysicalChannel(7);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(line == 0 ? EventBits::START_BIT_FLAG : EventBits::LAP_BIT_FLAG);
    return event;
}

// Starts `athletes` new bibs from firstBib on, each having passed 0 to 3 lap lines.
void seed(RunningRace &race, int firstBib, int athletes)
{
    Biz::EventsBiz events;
    qint64 rowIndex = events.count(race.getIdRace(), false);
    for (int i = 0; i < athletes; ++i) {
        const qint64 bib = firstBib + i;
        for (int line = 0; line <= i % LAP_LINES; ++line) {
            const EventPtr event = makeEvent(race, bib, line, 1000000 * line + 100 * bib);
            event->setRowIndex(rowIndex++);
            events.add(event);
        }
    }
}

void settle(NextTosListModelEx &model)
{
    model.getNextTo(boost::none, false);
}

struct Figures
{
    double p50 = 0;
    double p99 = 0;
};

Figures percentiles(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {BenchTiming::percentile(ms, 0.5), BenchTiming::percentile(ms, 0.99)};
}

// Request to publication, one request at a time on a quiet race.
Figures cycleTimes(NextTosListModelEx &model, int cycles)
{
    std::vector<double> ms;
    for (int i = 0; i < cycles; ++i) {
        const quint64 published = model.publishedCycles();
        QElapsedTimer timer;
        timer.start();
        model.refresh();
        while (model.publishedCycles() == published)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return percentiles(ms);
}

// The GUI thread stores one lap passage every 50 ms until a stop worker has
// asked getNextTo `changes` times for the first athlete expected at the
// finish, each time right after the newest change.
Figures waitsUnderChanges(RunningRace &race, int firstBib, int athletes, int changes)
{
    NextTosListModelEx &model = *race.nextToModel;
    QSemaphore changed;
    std::vector<double> ms;
    std::unique_ptr<QThread> stopWorker(QThread::create([&] {
        for (int i = 0; i < changes; ++i) {
            // Asks after the newest change; the changes go on meanwhile.
            changed.acquire();
            changed.tryAcquire(changed.available());
            QElapsedTimer timer;
            timer.start();
            model.getNextTo(int(Vek3Enum::QSTOP), false);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }));
    QEventLoop loop;
    QObject::connect(stopWorker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    int made = 0;
    QTimer changes20;
    QObject::connect(&changes20, &QTimer::timeout, [&] {
        // A bib on line 4 at most passes line 1 again in a new lap's time.
        const qint64 bib = firstBib + made % athletes;
        race.eventsModel->add(makeEvent(race, bib, 1 + (made / athletes) % LAP_LINES, 9000000 + made));
        ++made;
        changed.release();
    });
    changes20.start(CHANGE_INTERVAL_MS);
    stopWorker->start();
    loop.exec();
    changes20.stop();
    stopWorker->wait();
    return percentiles(ms);
}

double runningEventsQueryMs(RunningRace &race, int queries)
{
    return BenchTiming::msPerCall(queries, [&] { race.eventsModel->listFromDatabase(1, 1); });
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int changes = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 100;

    std::printf("next-to computation, single start, %d lap lines, %d getNextTo asks under 20 changes/s per size (ms)\n", LAP_LINES,
                changes);
    std::printf("%9s %20s %24s %22s\n", "athletes", "cycle p50/p99", "getNextTo wait p50/p99",
                "listRunningEvents x1");
    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    int firstBib = 1;
    for (int athletes : {100, 500}) {
        // A new run of bibs each size: the earlier ones stop first.
        Biz::EventsBiz events;
        qint64 rowIndex = events.count(race.getIdRace(), false);
        for (int bib = 1; bib < firstBib; ++bib) {
            const EventPtr stop = makeEvent(race, bib, Vek3Enum::QSTOP, 50000000 + bib);
            stop->setFlag(EventBits::STOP_BIT_FLAG);
            stop->setRowIndex(rowIndex++);
            events.add(stop);
        }
        seed(race, firstBib, athletes);
        // The model numbers its new rows after the ones it holds.
        race.eventsModel->refresh();
        race.nextToModel->refresh();
        settle(*race.nextToModel);
        const Figures cycle = cycleTimes(*race.nextToModel, 20);
        const Figures wait = waitsUnderChanges(race, firstBib, athletes, changes);
        settle(*race.nextToModel);
        const double query = runningEventsQueryMs(race, 20);
        std::printf("%9d %9.1f / %-9.1f %11.1f / %-11.1f %15.2f\n", athletes, cycle.p50, cycle.p99, wait.p50, wait.p99,
                    query);
        firstBib += athletes;
    }
    return 0;
}
