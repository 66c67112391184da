// Cost of the race statistics printout with the arrivals and the first place
// over an open race of 1k and 10k timing events (bibs in run 1: start, three
// laps, stop): the whole call beside the time the printer's lock is held
// (first piece to closing piece), and the baseline in the same run: the
// statistics without full (counts and bib lists only).
//
// Run: build/bench/bench_race_statistics [rounds per size, default 3]

#include "benchevents.h"
#include "benchhome.h"
#include "benchtiming.h"

#include "openrace.h"

#include "app/application.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int LAPS = 3;

struct Figures
{
    std::vector<double> totalMs;
    std::vector<double> holdMs;
};

Figures rounds(Printer &printer, bool full, int count)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    qint64 first = -1;
    qint64 last = 0;
    const QMetaObject::Connection connection = QObject::connect(
        &printer, &Printer::newText, &printer,
        [&](const QString &text, bool) {
            const qint64 now = clock.nsecsElapsed();
            if (first < 0 && text.startsWith(QLatin1String("RACE STATISTICS")))
                first = now;
            last = now;
        },
        Qt::DirectConnection);
    for (int round = 0; round < count; ++round) {
        first = -1;
        const qint64 start = clock.nsecsElapsed();
        printer.printRaceStatistics(1, 0, full);
        figures.totalMs.push_back(double(clock.nsecsElapsed() - start) / 1e6);
        figures.holdMs.push_back(double(last - first) / 1e6);
    }
    QObject::disconnect(connection);
    std::sort(figures.totalMs.begin(), figures.totalMs.end());
    std::sort(figures.holdMs.begin(), figures.holdMs.end());
    return figures;
}

void report(const char *name, int events, const Figures &figures)
{
    std::printf("%-28s %7d %10.1f %10.1f %10.2f %10.2f\n", name, events, BenchTiming::percentile(figures.totalMs, 0.5),
                figures.totalMs.back(), BenchTiming::percentile(figures.holdMs, 0.5), figures.holdMs.back());
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    std::printf("race statistics of run 1, %d rounds a size (ms; hold = printer lock, first to closing piece)\n",
                count);
    std::printf("%-28s %7s %10s %10s %10s %10s\n", "case", "events", "total p50", "total max", "hold p50", "hold max");
    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    Printer &printer = *openRace.app().printer();
    printer.isEnabled = true;
    int seeded = 0;
    for (const int events : {1000, 10000}) {
        // The next bibs after those seeded before.
        seedTimingEvents(race, events, LAPS, seeded);
        seeded = events;
        race.eventsModel->refresh();
        report("counts only (baseline)", events, rounds(printer, false, count));
        report("full", events, rounds(printer, true, count));
    }
    return 0;
}
