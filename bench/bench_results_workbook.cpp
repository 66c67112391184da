// The results workbook (Excel::exportToExcelResults) of an open race of 100,
// 500 and 2,000 finishers with 0 and 4 laps each: its time and the peak
// resident memory it adds, beside the athletes export of as many rows in
// the same run. The lap standing sorts the laps of each block once, so the
// laps no longer make the workbook grow with the square of its rows; the
// athletes export is the linear floor of a one-sheet list.
//
// Run: build/bench/bench_results_workbook [largest row count, 2000 unless given]

#include "benchhome.h"
#include "benchreportrace.h"
#include "benchtiming.h"

#include "openrace.h"
#include "processmemory.h"
#include "racefile.h"

#include "models/athleteslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "orm/database.h"
#include "race/runningrace.h"
#include "reports/excel.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir out;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    const std::unique_ptr<SortFilterProxyModel> athletes = BenchReportRace::athletesProxy(openRace);
    if (!athletes)
        return 1;
    Excel excel;
    const int largest = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 2000;
    const QVariantList header{"Bib", "Surname", "Name"};

    std::printf("results workbook beside the athletes export of as many rows (ms, peak resident MB added)\n");
    std::printf("%6s %5s %12s %10s %12s\n", "rows", "laps", "workbook", "peak MB", "athletes");
    for (const int laps : {0, 4}) {
        for (const int rows : {100, 500, 2000}) {
            if (rows > largest)
                continue;
            BenchReportRace::seed(openRace.idRace(), rows, laps);
            race.eventsModel->refresh();
            race.athletesModel->refresh();
            athletes->resetCount();
            const QString path = out.filePath(QStringLiteral("results_%1_%2.xlsx").arg(rows).arg(laps));
            DravoTest::resetPeakResident();
            const long before = DravoTest::residentKb();
            const double workbookMs = BenchTiming::msPerCall(1, [&] {
                if (!excel.exportToExcelResults(path))
                    std::fprintf(stderr, "the workbook failed\n");
            });
            const long peak = DravoTest::processStatusKb("VmHWM");
            const double athletesMs = BenchTiming::msPerCall(1, [&] {
                if (!excel.exportToExcelAthlete(header, athletes.get(), out.filePath(QStringLiteral("athletes.xlsx"))))
                    std::fprintf(stderr, "the athletes export failed\n");
            });
            std::printf("%6d %5d %12.1f %10.1f %12.1f\n", rows, laps, workbookMs, double(peak - before) / 1024.0,
                        athletesMs);
        }
    }
    return 0;
}
