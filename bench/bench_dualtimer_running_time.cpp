// One pass of the dual timer's running-time display (four started tracks,
// couple A with a stopped partner, couple B holding a lap) beside formatting
// one running time, the cheapest thing a pass does per track, in the same
// run. The pass runs every cycle of the running-time event.
//
// Run: build/bench/bench_dualtimer_running_time

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/lanetimers.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QGuiApplication>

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

    RaceTest::OpenRace open(QStringLiteral("DT_SQ"));
    RunningRace &race = *open.race();
    PrgDualTimer &program = *race.prgDualTimer;
    DualTimerThread worker(&program, nullptr);
    program.attachWorker(&worker);
    program.isRankingByChallenges = true;
    race.restoreCurrentRun(1);

    qint64 now = 0;
    DateTime::currentTicks(now);
    for (int track = 0; track < DualTimerThread::TRACKS; ++track) {
        auto start = Entities::EntityPtr<Entities::Event>::create();
        start->setTicks(boost::optional<qint64>(now - (20 + track) * SECOND));
        const boost::optional<TrackPassage> passage =
            track == 1 ? TrackPassage{false, 4, 18 * SECOND} : TrackPassage{track == 2, 2, 9 * SECOND};
        worker.setTrackState(track, start, start, 0, passage);
        worker.trackStarted[std::size_t(track)] = track != 1;
        worker.trackStatus[std::size_t(track)] = track == 1 ? DTEnum::STOPPED_STATE : DTEnum::RUNNING_STATE;
        race.trackFlags[std::size_t(2 * track)] = true;
    }
    LaneTimers::of(open.app(), 2)->counter() = 1000000;

    // The texts reach the page queued: the GUI thread takes them between
    // two batches, as it does between two cycles, outside the timing.
    double pass = 0.0;
    for (int batch = 0; batch < CALLS / BATCH; ++batch) {
        pass += BenchTiming::msPerCall(BATCH, [&program] { program.showRunningTimes(0); }) / (CALLS / BATCH);
        QCoreApplication::processEvents();
    }
    QString sink;
    const uint format = Vek3Enum::TIME_PRECISION_DEC | Vek3Enum::QFMT_RUNNING;
    const double formatting = BenchTiming::msPerCall(CALLS, [&sink, &race, now] {
        sink = DateTime::displayOptionalTime(now % (3600 * SECOND), format, race.isOnlySeconds(), false, 0, false,
                                             nullptr);
    });
    std::printf("running-time pass of four tracks beside formatting one time (us per call)\n");
    std::printf("%-28s %10.2f\n%-28s %10.2f\n", "showRunningTimes", pass * 1000.0, "one time formatted",
                formatting * 1000.0);

    LaneTimers::of(open.app(), 2)->stop();
    program.attachWorker(nullptr);
    return sink.isEmpty() ? 1 : 0;
}
