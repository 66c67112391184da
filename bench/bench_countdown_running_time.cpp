// One cycle of the countdown's running display (countdownRunningTime: the
// worker's lock, the countdown worked out, one timeChanged) beside
// formatting the same time bare, in microseconds per cycle, with the
// signals the display emitted per second of work.
//
// Run: build/bench/bench_countdown_running_time

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "entities/event.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutexLocker>

#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int CYCLES = 200000;
constexpr uint RUNNING_FORMAT = 0x2063;
// Far ahead: the countdown never reaches zero while measured.
constexpr qint64 ZERO_AHEAD = 50000LL * 3600;

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    RaceTest::OpenRace open(QStringLiteral("SS_CO"));
    RunningRace &race = *open.race();
    PrgSimpleStopwatch &program = *race.prgSimpleStopwatch;
    SimpleStopwatchThread worker(&program);
    qint64 now = 0;
    DateTime::currentTicks(now);
    auto start = Entities::EntityPtr<Entities::Event>::create();
    start->setTicks(now + ZERO_AHEAD);
    start->setTicksAux(qint64(0));
    {
        QMutexLocker lock(&worker.eventMutex);
        worker.currentEvent = start;
        worker.tickOffset = 0;
    }
    program.worker = &worker;
    race.runningTimeFlags[0] = true;

    int signalsSeen = 0;
    QObject::connect(&program, &PrgSimpleStopwatch::timeChanged, [&] { ++signalsSeen; });
    QElapsedTimer timer;
    timer.start();
    const double cycleMs = BenchTiming::msPerCall(CYCLES, [&] { program.countdownRunningTime(); });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    program.worker = nullptr;

    QString text;
    const double bareMs = BenchTiming::msPerCall(CYCLES, [&] { text = DateTime::displayTime(-ZERO_AHEAD, RUNNING_FORMAT); });

    std::printf("countdownRunningTime beside formatting the same time bare (%d cycles)\n", CYCLES);
    std::printf("%-28s %12s %16s\n", "", "us/cycle", "signals/s");
    std::printf("%-28s %12.3f %16.0f\n", "countdownRunningTime", cycleMs * 1000.0, signalsSeen / seconds);
    std::printf("%-28s %12.3f %16s\n", "displayTime alone", bareMs * 1000.0, "-");
    return 0;
}
