// The show-jumping worker's idle loop: 60 s of stepped time at the loop's
// 50 ms pass, each pass pumping events and taking queue 3 as the loop does,
// with the operator refresh (key 0) on every pass, beside the same passes
// without it; CPU time per pass, while idle, waiting, counting down, riding
// and arrived.
//
// Run: build/bench/bench_showjumping_idle

#include "benchhome.h"
#include "openrace.h"

#include "app/utils.h"
#include "entities/sjenum.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <ctime>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 PASS = SECOND / 20; // 50 ms
constexpr qint64 T0 = 36000 * SECOND;
constexpr int PASSES = 60 * 20;
constexpr int ROUNDS = 20;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU microseconds per pass over ROUNDS times 60 s of passes.
double passes(SteppedTickClock &clock, ShowJumpingThread *worker)
{
    const double before = cpuSeconds();
    for (int round = 0; round < ROUNDS; ++round)
        for (int pass = 0; pass < PASSES; ++pass) {
            clock.advance(PASS);
            QCoreApplication::processEvents();
            if (worker)
                worker->operatorAction(0, false, false);
            Utils::takeMessage(3, 0);
        }
    return (cpuSeconds() - before) * 1e6 / (double(ROUNDS) * PASSES);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    SteppedTickClock clock(T0);
    RaceTest::OpenRace open(QStringLiteral("SJ_SJ"));
    RunningRace &race = *open.race();
    ShowJumpingThread worker(race.prgShowJumping, nullptr);
    worker.bibNumber = 7;

    std::printf("the idle loop, %d s of stepped passes at 50 ms, %d times (CPU us per pass)\n", PASSES / 20, ROUNDS);
    std::printf("%-44s %12s\n", "passes", "us per pass");
    const struct
    {
        int status;
        const char *name;
    } states[] = {{SJEnum::IDLE, "IDLE"},
                  {SJEnum::WAITING, "WAITING"},
                  {SJEnum::COUNTDOWN, "COUNTDOWN"},
                  {SJEnum::HORSE_RUNNING, "HORSE_RUNNING"},
                  {SJEnum::HORSE_ARRIVED, "HORSE_ARRIVED"}};
    for (const auto &state : states) {
        worker.setStatus(state.status, false, true);
        const double bare = passes(clock, nullptr);
        const double refreshed = passes(clock, &worker);
        const char *name = state.name;
        std::printf("%-44s %12.2f\n", (std::string("without refresh (baseline), ") + name).c_str(), bare);
        std::printf("%-44s %12.2f\n", (std::string("with key 0, ") + name).c_str(), refreshed);
    }
    return 0;
}
