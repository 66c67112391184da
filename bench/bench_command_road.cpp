// The road of displayboard commands on an open race, with 16 recording
// boards beside none, in the same run: the latency from putCommand to the
// last board's layout, in the queueing thread (nothing held) and through the
// group's executor (a hold ended by the cyclic handler's wake); and the time
// to drain 50 held finishes, each hold ended as soon as it is set.
// Usage: bench_command_road [rounds, default 2000]

#include "benchhome.h"

#include "openrace.h"

#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cstdio>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int RECORDING_LAYOUT = 9001;
constexpr int FINISHES = 50;
constexpr int STOP = Vek3Enum::QSTOP;

struct Figures
{
    double direct = 0;
    double executor = 0;
    double drain = 0;
};

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    RunningRace &race = *open.race();
    race.setProgramType(RunningRace::SINGLE_START);
    RunningDisplayboard &board = *race.displayboard.load();
    TimerSoftware timers[2];
    board.commandGroups().useDisplayTimers(&timers[0], &timers[1]);
    std::atomic<int> drawn{0};
    std::atomic<qint64> lastDrawnNs{0};
    QElapsedTimer clock;
    clock.start();
    board.layoutTable().setLayoutFunction(RECORDING_LAYOUT, [&](DisplayboardCommand, uint) {
        lastDrawnNs = clock.nsecsElapsed();
        ++drawn;
        return QVariant();
    });
    const auto endHold = [&] {
        timers[0].counter() = 0;
        timers[0].stop();
        board.commandGroups().wake(0);
    };
    // The executor has taken the command once the count of drawn commands
    // reached target (or, without boards, once the queue is empty).
    const auto waitDrawn = [&](int target, bool boards) {
        while (boards ? drawn.load() < target : !board.commandGroups().isQueueEmpty(0))
            QThread::yieldCurrentThread();
    };

    std::printf("displayboard command road (us), %d rounds, %d finishes drained\n", rounds, FINISHES);
    std::printf("%8s %18s %20s %22s\n", "boards", "put to last (at once)", "wake to last (executor)",
                "drain of 50 finishes");
    for (const int boards : {0, 16}) {
        for (int slot = 0; slot < RunningDisplayboard::LAYOUT_SLOTS; ++slot)
            board.layoutTable().setActiveLayout(slot, slot < boards ? RECORDING_LAYOUT : -1);
        Figures figures;
        qint64 total = 0;
        for (int round = 0; round < rounds; ++round) {
            const qint64 before = clock.nsecsElapsed();
            board.putCommand(0, DisplayboardCommand::SHOW_BIB, uint(round + 1), 1, 65531, 0, boost::none, boost::none);
            total += (boards ? lastDrawnNs.load() : clock.nsecsElapsed()) - before;
        }
        figures.direct = double(total) / 1000.0 / rounds;

        total = 0;
        for (int round = 0; round < rounds; ++round) {
            timers[0].counter() = 1000;
            board.putCommand(0, DisplayboardCommand::SHOW_BIB, uint(round + 1), 1, 65531, 0, boost::none, boost::none);
            const int target = drawn.load() + boards;
            const qint64 before = clock.nsecsElapsed();
            endHold();
            waitDrawn(target, boards != 0);
            total += (boards ? lastDrawnNs.load() : clock.nsecsElapsed()) - before;
        }
        figures.executor = double(total) / 1000.0 / rounds;

        const int drainRounds = std::max(1, rounds / 100);
        total = 0;
        for (int round = 0; round < drainRounds; ++round) {
            timers[0].counter() = 1000;
            for (int finish = 0; finish < FINISHES; ++finish)
                board.putCommand(0, DisplayboardCommand::SHOW_TIME, uint(finish + 1), 1, STOP, 0, 100u, 100u);
            const qint64 before = clock.nsecsElapsed();
            for (int finish = 0; finish < FINISHES; ++finish) {
                const int target = drawn.load() + boards;
                endHold();
                if (boards)
                    waitDrawn(target, true);
                while (!board.commandGroups().isHolding(0) && !board.commandGroups().isQueueEmpty(0))
                    QThread::yieldCurrentThread();
            }
            waitDrawn(0, false);
            total += clock.nsecsElapsed() - before;
            endHold();
        }
        figures.drain = double(total) / 1000.0 / drainRounds;
        std::printf("%8d %18.1f %20.1f %22.1f\n", boards, figures.direct, figures.executor, figures.drain);
    }
    for (int slot = 0; slot < RunningDisplayboard::LAYOUT_SLOTS; ++slot)
        board.layoutTable().setActiveLayout(slot, -1);
    board.commandGroups().useDisplayTimers(nullptr, nullptr);
    return 0;
}
