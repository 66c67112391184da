// The standing of every lap block of a PDF result table (each row's laps
// and its finish against the other rows) for lists of 100, 500 and 2,000
// rows with 0 and 4 laps, run as a report runs it: a fresh lap-time cache,
// so each run's records are fetched from the events model; then once more
// with the records at hand (tables only). Beside them, timed in the same
// run, one sort of the same values, and for up to 500 rows the walk over
// every other row for every value (without its pauses for events).
// Usage: bench_pdf_lap_standing [largest row count, default 2000]

#include "benchfinishers.h"
#include "benchhome.h"
#include "benchtiming.h"

#include "intakefixture.h"
#include "pdfpairwisestanding.h"

#include "models/eventslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "race/runningrace.h"
#include "reports/laprecord.h"
#include "reports/laptimescache.h"
#include "reports/pdfprinter.h"

#include <QGuiApplication>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int BIB_ROLE = Qt::UserRole + 1;
constexpr int RUN_ROLE = Qt::UserRole + 2;
constexpr int LARGEST_WALK = 500;

// Every lap block of the table: for each row its laps 1..laps and the finish.
template <class Standing>
void standingOfEveryBlock(SortFilterProxyModel &list, LapTimesCache &cache, int laps, Standing standing)
{
    const int bibRole = list.roleKey("BibNumber");
    for (int row = 0; row < list.count(); ++row) {
        const QModelIndex index = list.index(row, 0);
        const QVariantMap records =
            PDFPrinter::cachedLapTimes(cache, list.data(index, bibRole).toInt(), 1);
        for (int lap = 1; lap <= laps + 1; ++lap) {
            const int lapNumber = lap > laps ? int(Vek3Enum::QSTOP) : lap;
            const QVariantMap record = records.value(QString::number(lapNumber)).toMap();
            standing(row, lapNumber, LapRecord::ticks(record, LapRecord::splitTimeValue()),
                     LapRecord::ticks(record, LapRecord::lapTimeValue()));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int largest = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;

    IntakeTest::IntakeFixture fixture;
    fixture.createRace();
    RunningRace &race = *fixture.race();
    // Bibs 1.. without laps, bibs 10001.. with four, all in run 1.
    constexpr int WITH_LAPS = 10000;
    addBenchFinishers(race, 1, largest, 1, 0);
    addBenchFinishers(race, WITH_LAPS + 1, WITH_LAPS + largest, 1, 4);
    EventsListModelEx *const raceEvents = race.eventsModel;
    EventsListModelEx events(&race);
    race.eventsModel = &events;

    std::printf("PDF lap standing of every lap block (ms); fetches from the events model\n");
    std::printf("%6s %5s %7s %14s %8s %14s %14s %16s\n", "rows", "laps", "blocks", "report cache", "fetches",
                "tables only", "walk", "one sort (base)");
    for (int rows : {100, 500, 2000}) {
        if (rows > largest)
            break;
        for (int laps : {0, 4}) {
            QStandardItemModel source;
            source.setItemRoleNames({{BIB_ROLE, "BibNumber"}, {RUN_ROLE, "Run"}});
            for (int i = 1; i <= rows; ++i) {
                auto *item = new QStandardItem;
                item->setData(laps ? WITH_LAPS + i : i, BIB_ROLE);
                item->setData(1, RUN_ROLE);
                source.appendRow(item);
            }
            SortFilterProxyModel list;
            list.setSource(&source);
            list.componentComplete();

            int blocks = 0;
            LapTimesCache cache;
            const double report = BenchTiming::msPerCall(1, [&] {
                standingOfEveryBlock(list, cache, laps, [&](int row, int lap, auto split, auto lapTime) {
                    PDFPrinter::computeLapStanding(&list, cache, row, lap, boost::none, split, lapTime);
                    ++blocks;
                });
            });
            const int fetches = cache.fetches();

            // The same records at hand: the tables are built again.
            LapTimesCache warm;
            for (int i = 0; i < rows; ++i) {
                const int bib = source.item(i)->data(BIB_ROLE).toInt();
                warm.insert(LapTimesCache::key(bib, 1), PDFPrinter::cachedLapTimes(cache, bib, 1));
            }
            const double tables = BenchTiming::msPerCall(1, [&] {
                standingOfEveryBlock(list, warm, laps, [&](int row, int lap, auto split, auto lapTime) {
                    PDFPrinter::computeLapStanding(&list, warm, row, lap, boost::none, split, lapTime);
                });
            });
            double walk = -1;
            if (rows <= LARGEST_WALK)
                walk = BenchTiming::msPerCall(1, [&] {
                    standingOfEveryBlock(list, warm, laps, [&](int row, int lap, auto split, auto lapTime) {
                        ReportsTest::pairwiseStanding(list, warm, row, lap, boost::none, split, lapTime);
                    });
                });

            std::vector<qint64> values;
            standingOfEveryBlock(list, warm, laps, [&](int, int, auto split, auto lapTime) {
                if (split)
                    values.push_back(*split);
                if (lapTime)
                    values.push_back(*lapTime);
            });
            const double sort = BenchTiming::msPerCall(1, [&] {
                std::vector<qint64> sorted = values;
                std::sort(sorted.begin(), sorted.end());
            });
            std::printf("%6d %5d %7d %14.1f %8d %14.2f %14s %16.3f\n", rows, laps, blocks, report, fetches, tables,
                        walk < 0 ? "-" : qPrintable(QString::number(walk, 'f', 1)), sort);
            std::fflush(stdout);
        }
    }
    race.eventsModel = raceEvents;
    return 0;
}
