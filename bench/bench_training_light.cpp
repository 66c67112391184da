// The training-light worker's share of an impulse: impulses handled per
// second and the latency from an impulse to its stored event (p50, p99), each
// beside a bare storeEvent of the same impulse; then one refresh of the rows'
// running times with six rows on course beside formatting one time.
//
// Run: build/bench/bench_training_light

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "entities/event.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int IMPULSES = 600;
constexpr int REFRESHES = 2000;

// Leaves race, bib and run unset; the worker and storeEvent both get the event in this state.
EventPtr impulse(qint64 channel, qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(1);
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

struct Figures
{
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
};

// Times each call of handle over the impulses, in ms.
template <class Handle>
Figures measure(const std::vector<EventPtr> &impulses, Handle handle)
{
    std::vector<double> latencies;
    QElapsedTimer total;
    total.start();
    for (const EventPtr &input : impulses) {
        QElapsedTimer one;
        one.start();
        handle(input);
        latencies.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    Figures figures;
    // Taken from the whole loop's time and before the sort, so sorting isn't counted: 600 impulses
    // in 2e9 ns give 300 per second.
    figures.perSecond = double(impulses.size()) * 1e9 / double(total.nsecsElapsed());
    std::sort(latencies.begin(), latencies.end());
    figures.p50 = BenchTiming::percentile(latencies, 0.5);
    figures.p99 = BenchTiming::percentile(latencies, 0.99);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Made before the application, which reads the environment set here, and declared first so
    // that the folder is removed last.
    const BenchHome home;
    QGuiApplication application(argc, argv);
    SteppedTickClock clock(QDateTime(QDate::currentDate(), QTime(10, 0)));
    const qint64 t0 = clock.now();

    RaceTest::OpenRace open(QStringLiteral("TL_TR"));
    RunningRace &race = *open.race();
    PrgTrainingLight &program = *race.prgTrainingLight;
    EventsListModelEx &events = *race.eventsModel;
    TrainingLightThread worker(&program, nullptr);
    program.worker = &worker;

    // Runners started one after the other, each stopped 40 s later: starts
    // and stops alternate, as on a busy training course.
    std::vector<EventPtr> starts;
    std::vector<EventPtr> stops;
    for (int i = 0; i < IMPULSES / 2; ++i) {
        starts.push_back(impulse(Vek3Enum::QSTART, t0 + qint64(i) * 10 * SECOND));
        stops.push_back(impulse(Vek3Enum::QSTOP, t0 + qint64(i) * 10 * SECOND + 40 * SECOND));
    }
    std::vector<EventPtr> sequence;
    for (int i = 0; i < IMPULSES / 2; ++i) {
        sequence.push_back(starts[std::size_t(i)]);
        // Stops lag four starts behind. Start 4 goes in just before stop 0, both at 40 s, which
        // puts five runners on course for a moment and then four, within the six rows. The last
        // four stops are left out, so 596 of the 600 impulses are run.
        if (i >= 4)
            sequence.push_back(stops[std::size_t(i - 4)]);
    }
    const Figures worked = measure(sequence, [&](const EventPtr &input) {
        // Moves the clock to the impulse's own time first, so that a time read while handling it
        // agrees with its ticks. The jump and the periodic call count in the latency; a hand-off
        // between threads doesn't, as main calls the worker directly.
        clock.jumpTo(*input->getTicks());
        worker.handleImpulse(input->getLogicalChannel() == Vek3Enum::QSTART ? TrainingLightThread::START_BUFFER
                                                                            : TrainingLightThread::STOP_BUFFER,
                             input);
        worker.periodic();
    });
    // Fresh events, as many as the worker got, rather than the ones it has already handled. All
    // are starts, one second apart.
    std::vector<EventPtr> bare;
    for (std::size_t i = 0; i < sequence.size(); ++i)
        bare.push_back(impulse(Vek3Enum::QSTART, t0 + qint64(i) * SECOND));
    // Raised before each store, so the bare events get bibs 10001 to 10596, one each.
    int bib = 10000;
    const Figures stored = measure(bare, [&](const EventPtr &input) { events.storeEvent(++bib, input, 1, 1); });

    std::printf("%zu impulses: per second, then impulse to stored event (ms)\n", sequence.size());
    std::printf("%-22s %12s %10s %10s\n", "", "impulses/s", "p50", "p99");
    std::printf("%-22s %12.0f %10.3f %10.3f\n", "training-light worker", worked.perSecond, worked.p50, worked.p99);
    std::printf("%-22s %12.0f %10.3f %10.3f\n", "bare storeEvent", stored.perSecond, stored.p50, stored.p99);

    // Six runners on course.
    for (int r = 0; r < TrainingLightThread::ROW_COUNT; ++r) {
        // Replaces what the sequence left in the row with a known state: bibs 500 to 505, started
        // 10 to 60 s before the clock's present time, the start also standing as last event
        // because no lap has followed.
        TrainingLightThread::Row &row = worker.rows[std::size_t(r)];
        row.status = TLEnum::STATUS_RUNNING;
        row.bibNumber = 500 + r;
        row.run = 1;
        row.startEvent = impulse(Vek3Enum::QSTART, clock.now() - qint64(r + 1) * 10 * SECOND);
        row.lastEvent = row.startEvent;
    }
    const double refresh = BenchTiming::msPerCall(REFRESHES, [&] { program.showRunningTimeTrainingLight(0); });
    // Formats one time where the refresh covers six rows, so six times this figure is the one to
    // hold the refresh against.
    const double format =
        BenchTiming::msPerCall(REFRESHES, [&] { DateTime::displayRunningTime(12 * SECOND, 0x2003); });
    std::printf("\nshowRunningTimeTrainingLight, six running rows, beside formatting one time (ms per call)\n");
    std::printf("%-22s %12.4f\n%-22s %12.4f\n", "six rows", refresh, "one time", format);
    // worker is destroyed before open, being declared later, so the program mustn't keep a pointer
    // to it while the race is torn down.
    program.worker = nullptr;
    return 0;
}
