// One cycle of the parallel slalom's running display with both tracks
// running (times shown, no gap yet) beside formatting the same two times
// bare, in the same run; and the page signals the cycles emit per second.
//
// Run: build/bench/bench_parallel_slalom_running_time

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <atomic>
#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int CALLS = 20000;
constexpr int BATCH = 100;

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);

    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    RunningRace &race = *open.race();
    PrgParallelSlalom &program = *race.prgParallelSlalom;
    ParallelSlalomThread worker(&program, nullptr);
    program.worker = &worker;
    race.restoreCurrentRun(1);

    qint64 now = 0;
    DateTime::currentTicks(now);
    for (int track = 1; track <= 2; ++track) {
        auto start = Entities::EntityPtr<Entities::Event>::create();
        start->setTicks(boost::optional<qint64>(now - (20 + track) * SECOND));
        worker.setTrackState(track, start, start, 0, 0, boost::none);
        race.runningTimeFlags[std::size_t(track - 1)] = true;
    }
    worker.status1 = PSEnum::RUNNING_STATE;
    worker.status2 = PSEnum::RUNNING_STATE;
    worker.isTimeRunning1 = true;
    worker.isTimeRunning2 = true;

    std::atomic<long> emitted{0};
    const auto count = [&emitted] { ++emitted; };
    QObject::connect(&worker, &ParallelSlalomThread::time1Changed, count);
    QObject::connect(&worker, &ParallelSlalomThread::time2Changed, count);
    QObject::connect(&worker, &ParallelSlalomThread::gap1Changed, count);
    QObject::connect(&worker, &ParallelSlalomThread::gap2Changed, count);

    // The texts reach the page queued: the GUI thread takes them between
    // two batches, as it does between two cycles, outside the timing.
    double cycle = 0.0;
    for (int batch = 0; batch < CALLS / BATCH; ++batch) {
        cycle += BenchTiming::msPerCall(BATCH, [&program] { program.onRunningTime(0); }) / (CALLS / BATCH);
        QCoreApplication::processEvents();
    }
    const double signalsPerCycle = double(emitted.load()) / CALLS;
    QString sink;
    const uint format = Vek3Enum::TIME_PRECISION_DEC | Vek3Enum::QFMT_RUNNING | Vek3Enum::QLEFT_OVERWRITE
                        | Vek3Enum::QRIGHT_OVERWRITE;
    const double formatting = BenchTiming::msPerCall(CALLS, [&sink, &race, now] {
        for (qint64 track = 1; track <= 2; ++track)
            sink = DateTime::displayOptionalTime((now + track) % (3600 * SECOND), format, race.isOnlySeconds(), false,
                                                 0, false, nullptr);
    });
    std::printf("running display of two running tracks beside formatting the two times (us per call)\n");
    std::printf("%-28s %10.2f\n%-28s %10.2f\n", "onRunningTime", cycle * 1000.0, "two times formatted",
                formatting * 1000.0);
    // A cycle every 100 ms.
    std::printf("%-28s %10.1f\n", "page signals per second", signalsPerCycle * 10.0);

    program.worker = nullptr;
    return sink.isEmpty() ? 1 : 0;
}
