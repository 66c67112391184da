// Command latency of the ranking layouts: one result command handed to 16
// boards of layout 72 (neighbours), 91 (time to beat), 102 (last arrivals)
// or 235 (n-th last arrival, n = 1 to 16), beside 16 empty layouts (id 95)
// in the same run, on 2,000 ranked athletes and 20,000 events (a start, a
// finish and eight laps each). The command goes to each board in turn, as
// a group's executor hands it on. No board client is connected.
// Usage: bench_ranking_layouts [commands, default 200]

#include "benchhome.h"

#include "openrace.h"
#include "raceevents.h"

#include "boards/runningdisplayboard.h"
#include "entities/displayboard.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/netdocumentreader.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 START = 3000000000LL;
constexpr qint64 SECOND = 50000;
constexpr int ATHLETES = 2000;
constexpr int LAPS = 8;
constexpr uint BOARDS = 16;

struct Figures
{
    double median = 0;
    double worst = 0;
};

// Microseconds per command handed to the 16 boards of id.
Figures run(RunningDisplayboard &board, int id, int commands)
{
    const DisplayboardLayoutFunction layout = board.catalogueLayout(id);
    std::vector<double> times;
    times.reserve(size_t(commands));
    for (int i = 0; i < commands; ++i) {
        DisplayboardCommand command;
        command.code = DisplayboardCommand::SHOW_TIME;
        command.bibNumber = uint(1 + (i * 7919) % ATHLETES);
        command.run = 1;
        command.logicalChannel = DisplayboardCommand::STOP_CHANNEL;
        command.displayboardType = 1;
        QElapsedTimer timer;
        timer.start();
        for (uint index = 0; index < BOARDS; ++index)
            layout(command, index);
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.back()};
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int commands = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    RunningRace &race = *open.race();
    race.setProgramType(RunningRace::SINGLE_START);
    race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    for (qint64 bib = 1; bib <= ATHLETES; ++bib) {
        const qint64 start = START + bib * SECOND;
        race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTART, start, EventBits::START_BIT_FLAG));
        for (int lap = 1; lap <= LAPS; ++lap)
            race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, lap, start + lap * 60 * SECOND + bib,
                                                      EventBits::LAP_BIT_FLAG));
        race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTOP,
                                                  start + (LAPS + 1) * 60 * SECOND + (bib * 37) % 5000,
                                                  EventBits::STOP_BIT_FLAG));
    }
    race.rankingModel->calcRanking(true);
    Entities::EntityList<Entities::Displayboard> rows;
    for (uint index = 0; index < BOARDS; ++index) {
        auto row = Entities::EntityPtr<Entities::Displayboard>::create(NetDocumentReader::newKey());
        row->setRowIndex(index);
        row->setDisplayboardIndex(235);
        row->setData(qint64(index + 1));
        rows.append(row);
    }
    race.displayboardModel->replaceBoards(rows);
    RunningDisplayboard &board = *race.displayboard.load();

    std::printf("ranking layouts: one result command to %u boards, %d athletes, %d events, %d commands\n", BOARDS,
                ATHLETES, ATHLETES * (LAPS + 2), commands);
    std::printf("%-8s %22s %20s\n", "layout", "median per command (us)", "worst (us)");
    for (const int id : {95, 72, 91, 102, 235}) {
        const Figures f = run(board, id, commands);
        std::printf("%-8d %22.1f %20.1f%s\n", id, f.median, f.worst, id == 95 ? "   (baseline: empty layouts)" : "");
    }
    return 0;
}
