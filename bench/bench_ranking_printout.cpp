// Cost of the ranking printout with all laps over an open race of 20k
// timing events (4k bibs in run 1: start, three laps, stop), at 500 and
// 2,000 ranked rows: the whole call, the time the printer's lock is held
// (first piece to closing piece), and the worst wait of a worker printing
// timing lines meanwhile; beside, in the same run, the baseline: reading the
// same rows alone, and the same printout without all laps.
//
// Run: build/bench/bench_ranking_printout [rounds per size, default 5]

#include "benchevents.h"
#include "benchhome.h"
#include "benchtiming.h"

#include "listrows.h"
#include "openrace.h"

#include "app/application.h"
#include "models/eventslistmodelex.h"
#include "models/rankingproxymodel.h"
#include "printouts/listprintout.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr int EVENTS = 20000;
constexpr int LAPS = 3;
// Unit of the net times below: 100 units are 2 ms, the step between two neighbouring rows.
constexpr qint64 SECOND = 50000;

// Rows come already in ranking order, position equal to bib and net times strictly rising, so
// there are no ties. Bib 3 gets 120 * 50000 + 300 = 6000300 and a gap of 200 to bib 1; the
// leader's gap is an empty string, not 0.
QVector<PrintoutsTest::ListRowValues> rankedRows(int count)
{
    QVector<PrintoutsTest::ListRowValues> rows;
    for (int bib = 1; bib <= count; ++bib)
        rows << PrintoutsTest::ListRowValues{{"RankingPosition", QString::number(bib)},
                                             {"Run", "1"},
                                             {"BibNumber", QString::number(bib)},
                                             {"Surname", QStringLiteral("Surname %1").arg(bib)},
                                             {"Name", QStringLiteral("name")},
                                             {"NetTime", QString::number(120 * SECOND + bib * 100)},
                                             {"TimeGap", bib == 1 ? QString() : QString::number((bib - 1) * 100)},
                                             {"RankingFlag", "0"}};
    return rows;
}

// Nation, Penalty, RankingGroup, Challenge and Flag are roles for which rankedRows supplies no
// value.
const QStringList ROLES = {"RankingPosition", "Run",     "BibNumber", "Surname",      "Name",
                           "Nation",          "NetTime", "Penalty",   "TimeGap",      "RankingGroup",
                           "Challenge",       "Flag",    "RankingFlag"};

// printRounds adds one entry per round to both vectors and returns them sorted ascending; report
// relies on that order, and on at least one round, when it takes back() as the maximum.
struct Figures
{
    std::vector<double> totalMs;
    std::vector<double> holdMs;
    // The longest whole printEvent call over all rounds, its own work included, not just the time
    // spent blocked.
    double worstWorkerWaitMs = 0;
    // Overwritten each round, so it ends as the count of the last one.
    int pieces = 0;
};

// Rounds of printRanking on this thread while a worker prints timing lines.
Figures printRounds(Printer &printer, RankingProxyModel &proxy, const EventPtr &line, bool allLaps, int rounds)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    // -1 means the heading piece of this round has not come yet. The values are atomic because the
    // slot below runs in whichever thread emits.
    std::atomic<qint64> first{-1};
    std::atomic<qint64> last{0};
    std::atomic<int> pieces{0};
    std::atomic<bool> counting{false};
    // A direct connection stamps each piece at the moment it is emitted. A queued one would wait
    // for an event loop, which does not run here during the rounds.
    const QMetaObject::Connection connection = QObject::connect(
        &printer, &Printer::newText, &printer,
        [&](const QString &text, bool) {
            // Drops text emitted from the worker's thread, which would otherwise stretch the hold
            // and inflate the piece count.
            if (!counting || QThread::currentThread() != qApp->thread())
                return;
            const qint64 now = clock.nsecsElapsed();
            if (first < 0 && text.startsWith(QLatin1String("RANKING")))
                first = now;
            // The heading counts as a piece too, and each later one moves the end mark, so after
            // the call it stands at the closing piece.
            if (first >= 0) {
                last = now;
                ++pieces;
            }
        },
        Qt::DirectConnection);
    std::atomic<bool> stop{false};
    std::atomic<qint64> worstWait{0};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        while (!stop) {
            QElapsedTimer wait;
            wait.start();
            printer.printEvent(line);
            const qint64 took = wait.nsecsElapsed();
            // Only the worker writes this value, so a separate compare and store loses no maximum.
            if (took > worstWait)
                worstWait = took;
            QThread::yieldCurrentThread();
        }
    }));
    worker->start();
    for (int round = 0; round < rounds; ++round) {
        first = -1;
        pieces = 0;
        counting = true;
        const qint64 start = clock.nsecsElapsed();
        printer.printRanking(&proxy, QStringLiteral("Ranking"), allLaps);
        const qint64 end = clock.nsecsElapsed();
        counting = false;
        figures.totalMs.push_back(double(end - start) / 1e6);
        figures.holdMs.push_back(double(last - first) / 1e6);
        figures.pieces = pieces;
    }
    // The flag must be set before the wait, or the worker's loop would never end. The worker and
    // the slot use locals of this function by reference, so both are finished with before it
    // returns.
    stop = true;
    worker->wait();
    QObject::disconnect(connection);
    figures.worstWorkerWaitMs = double(worstWait) / 1e6;
    std::sort(figures.totalMs.begin(), figures.totalMs.end());
    std::sort(figures.holdMs.begin(), figures.holdMs.end());
    return figures;
}

// Median time of reading the rows, or 0 as soon as a read yields none.
double readRowsMs(RankingProxyModel &proxy, int rounds)
{
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QVector<ListRow> rows = readListRows(&proxy);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows.isEmpty())
            return 0;
    }
    std::sort(ms.begin(), ms.end());
    return BenchTiming::percentile(ms, 0.5);
}

void report(const char *name, int rows, const Figures &figures)
{
    std::printf("%-26s %6d %10.1f %10.1f %10.1f %10.1f %10.2f %8d\n", name, rows,
                BenchTiming::percentile(figures.totalMs, 0.5), figures.totalMs.back(),
                BenchTiming::percentile(figures.holdMs, 0.5), figures.holdMs.back(), figures.worstWorkerWaitMs,
                figures.pieces);
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last: the folder is removed only after the race and
    // the application are gone.
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    seedTimingEvents(race, EVENTS, LAPS);
    race.eventsModel->refresh();
    Printer &printer = *openRace.app().printer();
    printer.isEnabled = true;
    // Fetched once here, so the worker's timed calls contain no lookup in the events model.
    const EventPtr line = race.eventsModel->get(0);

    std::printf("ranking printout over %d events, %d rounds a size (ms; hold = printer lock, first to closing "
                "piece; worker = worst printEvent of a worker meanwhile)\n",
                race.eventsModel->rowCount(), rounds);
    std::printf("%-26s %6s %10s %10s %10s %10s %10s %8s\n", "case", "rows", "total p50", "total max", "hold p50",
                "hold max", "worker", "pieces");
    for (const int size : {500, 2000}) {
        // The source is declared before the proxy and so outlives it.
        PrintoutsTest::ListRows source(ROLES, rankedRows(size));
        RankingProxyModel proxy;
        proxy.setSourceModel(&source);
        std::printf("%-26s %6d %10.1f\n", "read rows alone (baseline)", size, readRowsMs(proxy, rounds));
        // Both printouts use the same proxy and rows, so the lap setting is the only argument that
        // differs between the two lines.
        report("printRanking", size, printRounds(printer, proxy, line, false, rounds));
        report("printRanking, all laps", size, printRounds(printer, proxy, line, true, rounds));
    }
    return 0;
}
