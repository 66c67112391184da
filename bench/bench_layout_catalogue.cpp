// The settings list of one board: loadList asks all 327 layout ids of the
// catalogue (target: under 100 ms), beside a walk that asks the same
// questions of 327 empty layouts, in the same run.
// Usage: bench_layout_catalogue [rounds, default 200]

#include "benchhome.h"
#include "benchtiming.h"

#include "openrace.h"

#include "boards/availabledisplayboards.h"
#include "boards/runningdisplayboard.h"
#include "models/availabledisplayboardslistmodel.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

struct Figures
{
    double p50;
    double p99;
    double max;
};

Figures measure(int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    times.reserve(std::size_t(rounds));
    for (int i = 0; i < rounds; ++i)
        times.push_back(BenchTiming::msPerCall(1, work));
    std::sort(times.begin(), times.end());
    return {BenchTiming::percentile(times, 0.5), BenchTiming::percentile(times, 0.99), times.back()};
}

// The questions loadList asks of an id it passes over or keeps.
void askLikeTheList(const DisplayboardLayoutFunction &layout)
{
    for (const int code : {32, 40, 40, 36, 33, 32}) {
        DisplayboardCommand command;
        command.code = code;
        layout(command, 0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    RunningDisplayboard &board = *race.displayboard.load();
    AvailableDisplayboardsListModel model(&race, &board);

    const DisplayboardLayoutFunction empty = &LayoutCatalogue::emptyLayout;
    const Figures baseline = measure(rounds, [&] {
        for (int id = 0; id < AvailableDisplayboards::LAYOUT_COUNT; ++id)
            askLikeTheList(empty);
    });
    int listed = 0;
    const Figures list = measure(rounds, [&] {
        model.loadList(0, 2, QStringLiteral("Crandel"));
        listed = model.rowCount();
    });

    std::printf("settings list of one board, single start, %d ids, %d rounds (ms; target under 100)\n",
                AvailableDisplayboards::LAYOUT_COUNT, rounds);
    std::printf("%-36s %9s %9s %9s\n", "", "p50", "p99", "max");
    std::printf("%-36s %9.3f %9.3f %9.3f\n", "loadList(Crandel, 2)", list.p50, list.p99, list.max);
    std::printf("%-36s %9.3f %9.3f %9.3f\n", "walk over 327 empty layouts", baseline.p50, baseline.p99,
                baseline.max);
    std::printf("rows listed: %d\n", listed);
    return 0;
}
