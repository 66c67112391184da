// The character layouts 0 (running time) and 34 (bib and time) running on 16
// boards with a 100 ms tick delay: frames per second and CPU time per refresh
// round of the group, beside the same layout on one board, in the same run.
// The clock steps 100 ms a round, so every round redraws the changed digits
// as the boards see them live. No board client is connected: the frames end
// at the link's signal.
// Usage: bench_character_layouts [rounds, default 3000]

#include "benchhome.h"

#include "openrace.h"
#include "raceevents.h"

#include "boards/runningdisplayboard.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QGuiApplication>

#include <cstdio>
#include <ctime>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 START = 3000000000LL;
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr qint64 PERIOD = TICKS_PER_SECOND / 10;
constexpr double ROUNDS_PER_SECOND = 10.0;

double threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

struct Figures
{
    double cpuPerRound = 0;
    double framesPerSecond = 0;
};

// Starts layout id on boards boards and refreshes group 0 rounds times.
Figures run(RunningDisplayboard &board, CyclicHandlerEx &handler, SteppedTickClock &clock, int id, uint boards,
            int rounds)
{
    const DisplayboardLayoutFunction layout = board.catalogueLayout(id);
    for (uint index = 0; index < boards; ++index) {
        DisplayboardCommand command;
        command.code = DisplayboardCommand::START_RUNNING_TIME;
        command.bibNumber = 7u + index;
        command.run = 1;
        board.layoutTable().setActiveLayout(int(index), id);
        layout(command, index);
    }
    const unsigned slot = *handler.cyclicEvent(RunningTimeRefresh::GROUP_0_TASK);
    long frames = 0;
    const QMetaObject::Connection count = QObject::connect(&board.device(), &DeviceDisplayboard::sendSocketData,
                                                           [&frames](const QByteArray &) { ++frames; });
    const double before = threadCpuMicroseconds();
    for (int round = 0; round < rounds; ++round) {
        clock.advance(PERIOD);
        board.runningTimeRefresh().refreshGroup(slot);
    }
    const double cpu = threadCpuMicroseconds() - before;
    QObject::disconnect(count);
    board.clearPages(0);
    return {cpu / rounds, double(frames) / rounds * ROUNDS_PER_SECOND};
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    SteppedTickClock clock(START);
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    RunningRace &race = *open.race();
    race.setProgramType(RunningRace::SINGLE_START);
    race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race.runningTimeFlags[0] = true;
    RunningDisplayboard &board = *race.displayboard.load();
    CyclicHandlerEx handler(CyclicHandler::TickSource::Caller);
    handler.process();
    board.useCyclicHandler(&handler);
    board.tickDelay = PERIOD;
    for (uint bib = 7; bib < 7 + 16; ++bib)
        race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, 0, START - TICKS_PER_SECOND, EventBits::START_BIT_FLAG));

    std::printf("character layouts running with a 100 ms tick delay, %d refresh rounds\n", rounds);
    std::printf("%-8s %7s %18s %16s\n", "layout", "boards", "CPU per round (us)", "frames per second");
    for (const int id : {0, 34}) {
        for (const uint boards : {1u, 16u}) {
            const Figures f = run(board, handler, clock, id, boards, rounds);
            std::printf("%-8d %7u %18.1f %16.1f\n", id, boards, f.cpuPerRound, f.framesPerSecond);
        }
    }
    board.useCyclicHandler(nullptr);
    handler.quitHandler();
    return 0;
}
