// One group refresh of 16 boards showing a running time, on the character
// board (type 0) and the graphic boards (types 1 and 13): a bare time field,
// then real running-time pages of both board families; the time of the
// layout work and frames, beside the 100 ms refresh period and beside emitting the
// same frames without the layout work, in the same run. No board client is
// connected: the frames end at the link's signal.
// Usage: bench_board_refresh [refreshes, default 2000]

#include "benchhome.h"

#include "openrace.h"

#include "boards/runningdisplayboard.h"
#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <cstdio>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Opens a race with one started competitor, then takes each table entry through the same steps:
// start its page on every board, find the refresh group's slot, record the frames of one refresh,
// time many refreshes, and time sending the recorded frames alone. The gap between the two timings
// is the cost of the layout work. The cyclic handler must be attached before a page starts,
// because the slot is looked up in it, and main calls the refresh itself rather than waiting for a
// tick.
constexpr uint BOARDS = 16;
constexpr double PERIOD_US = 100000.0;

// Averages over all rounds, with the loop and the std::function call included. For example, 2000
// rounds in 30,000,000 ns are 30,000 us, or 15.0 us per round. The rounds must be above zero
// because they divide the result.
double microsecondsPer(int rounds, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round)
        work();
    return double(timer.nsecsElapsed()) / 1000.0 / rounds;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so the lower bound of 1 keeps the averages from
    // dividing by zero.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    RunningRace &race = *open.race();
    RunningDisplayboard &board = *race.displayboard.load();
    CyclicHandlerEx handler(CyclicHandler::TickSource::Caller);
    handler.process();
    board.useCyclicHandler(&handler);
    board.isRunningTimeWithDecimal = true;

    auto start = Entities::EntityPtr<Entities::Event>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    start->setidRace(race.race());
    start->setBibNumber(7);
    start->setRun(1);
    start->setLogicalChannel(0);
    start->setTicks(boost::optional<qint64>(DateTime::getDateTime() - 3000000));
    start->setFlag(EventBits::START_BIT_FLAG);
    race.eventsModel->add(start);

    std::printf("one group refresh of %u running-time boards (us), %d refreshes\n", BOARDS, rounds);
    std::printf("%-22s %6s %10s %12s %14s %7s\n", "page", "type", "refresh", "frames only", "100 ms period",
                "frames");
    struct Case
    {
        const char *name;
        int boardType;
        FunctionDisplayboard::PageCallback page;
    };
    // The board type is captured by value because the returned callback outlives this call; the
    // board and race are held by reference and outlive the table.
    const auto bareField = [&](int boardType) {
        return [&board, &race, boardType](uint index) {
            qint64 time = 0;
            board.runningTimeRefresh().currentRunningTime(index, &time, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          true);
            const int kind = int(race.timePrecision());
            // Type 0 takes a character line address, the other types a pixel row: 24 rows per
            // board, so index 15 draws at row 360.
            if (boardType == 0)
                board.writeRunningTimeField(FunctionDisplayboard::lineAddress(int(index), 9), time, 2304u, kind, 0);
            else
                board.drawRunningTimeField(boardType, 0, 24 * index, 0x80, kind, 2, 0, time, 0);
        };
    };
    // Binds a page member function to the board, giving it the same call shape as the bare field
    // callbacks.
    const auto page = [&board](void (AvailableDisplayboards::*member)(uint)) {
        return [&board, member](uint index) { (board.*member)(index); };
    };
    const Case cases[] = {
        {"bare field (baseline)", 0, bareField(0)},
        {"bare field (baseline)", 13, bareField(13)},
        {"page 1 Nixel", 0, page(&AvailableDisplayboards::runningTimePage1)},
        {"page 5 Nixel prefix", 0, page(&AvailableDisplayboards::runningTimePage5)},
        {"page 14 lap counter", 0, page(&AvailableDisplayboards::runningTimePage14)},
        {"page 24 Crandel", 1, page(&AvailableDisplayboards::runningTimePage24)},
        {"page 32 Crandel", 1, page(&AvailableDisplayboards::runningTimePage32)},
        {"page 31 vCrandLED", 13, page(&AvailableDisplayboards::runningTimePage31)},
        {"page 19 ALGE", 4, page(&AvailableDisplayboards::runningTimePage19)},
        {"page 65 Telecron", 0, page(&AvailableDisplayboards::runningTimePage65)},
    };
    for (const Case &c : cases) {
        // Bib 7 and run 1 match the start event added above.
        DisplayboardCommand command;
        command.code = DisplayboardCommand::START_RUNNING_TIME;
        command.bibNumber = 7u;
        command.run = 1;
        for (uint index = 0; index < BOARDS; ++index)
            board.runningTimeRefresh().startRunningTimeTask(command, c.boardType, index, c.page, 0, 0,
                                                            RunningTimeRefresh::GROUP_0_TASK, true);
        // Looked up once the tasks have started and dereferenced directly, so the group must have
        // its cyclic event by now.
        const unsigned slot = *handler.cyclicEvent(RunningTimeRefresh::GROUP_0_TASK);

        QList<QByteArray> frames;
        // Connected for a single refresh and cut before the timing, so that storing the frames is
        // not measured.
        const QMetaObject::Connection capture = QObject::connect(
            &board.device(), &DeviceDisplayboard::sendSocketData, [&](const QByteArray &frame) { frames << frame; });
        board.runningTimeRefresh().refreshGroup(slot);
        QObject::disconnect(capture);

        const double refresh = microsecondsPer(rounds, [&] { board.runningTimeRefresh().refreshGroup(slot); });
        // Replays the same recorded frames every round; the printed frame count is also that of
        // the one recorded refresh.
        const double framesOnly = microsecondsPer(rounds, [&] {
            for (const QByteArray &frame : qAsConst(frames))
                emit board.device().sendSocketData(frame);
        });
        std::printf("%-22s %6d %10.1f %12.1f %14.0f %7d\n", c.name, c.boardType, refresh, framesOnly, PERIOD_US,
                    frames.size());
        board.clearPages(0);
    }
    // The handler is destroyed before the race that owns the board, so the board must let go of it
    // first.
    board.useCyclicHandler(nullptr);
    handler.quitHandler();
    return 0;
}
