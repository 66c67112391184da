// The athletes export of an open race of 1,000 and 10,000 athletes, beside
// writing the same cells straight through libxlsxwriter, in the same run:
// - export: Excel::exportToExcelAthlete over an athletes proxy made by the
//   QML engine, as the athletes page calls it (rows read as script
//   objects, events processed after every tenth row with its 1 ms sleep,
//   the file written beside its target and renamed);
// - writer: our WorkbookWriter given the same texts (held in memory,
//   serialised at save);
// - libxlsxwriter: the same texts written cell by cell and closed.
// Each the median of the rounds, in ms.
//
// Run: build/bench/bench_excel_athletes [rounds, default 5]

#include "benchhome.h"
#include "benchreportrace.h"
#include "benchtiming.h"

#include "openrace.h"
#include "racefile.h"

#include "models/athleteslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "orm/database.h"
#include "race/runningrace.h"
#include "reports/excel.h"
#include "reports/workbookwriter.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

const QVariantList HEADER{"Bib", "Surname", "Name", "Aux", "Nation"};
const char *const ROLES[] = {"BibNumber", "Surname", "Name", "AuxiliaryName", "Nation"};

void seedAthletes(const QVariant &idRace, int from, int to)
{
    QSqlDatabase db = Orm::Database::instance().database();
    db.transaction();
    for (int bib = from; bib <= to; ++bib) {
        DravoTest::RaceFile::exec(
            QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name, AuxiliaryName, Nation) "
                           "VALUES (:id, :race, :bib, :surname, :name, :aux, :nation)"),
            {{":id", DravoTest::RaceFile::newKey()},
             {":race", idRace},
             {":bib", bib},
             {":surname", QStringLiteral("Surname%1").arg(bib)},
             {":name", QStringLiteral("Name%1").arg(bib)},
             {":aux", QStringLiteral("A%1").arg(bib % 97)},
             {":nation", bib % 3 ? QStringLiteral("ITA") : QStringLiteral("SLO")}});
    }
    db.commit();
}

// The cells the export writes, read once from the proxy.
std::vector<QStringList> cellsOf(SortFilterProxyModel &proxy)
{
    std::vector<QStringList> rows;
    for (int p = 0; p < proxy.count(); ++p) {
        const QJSValue row = proxy.get(p);
        QStringList cells;
        for (const char *role : ROLES)
            cells << row.property(QString::fromLatin1(role)).toString();
        rows.push_back(cells);
    }
    return rows;
}

double writerMs(const std::vector<QStringList> &rows, const QString &path)
{
    return BenchTiming::msPerCall(1, [&] {
        WorkbookWriter book;
        book.writeText(QStringLiteral("A1"), QString());
        for (int c = 0; c < HEADER.size(); ++c)
            book.writeText(1, c + 1, HEADER.at(c).toString());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c)
                book.writeText(int(r) + 2, c + 1, rows[r].at(c));
        }
        book.saveAs(path);
    });
}

double libxlsxwriterMs(const std::vector<QStringList> &rows, const QString &path)
{
    return BenchTiming::msPerCall(1, [&] {
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        for (int c = 0; c < HEADER.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), HEADER.at(c).toString().toUtf8().constData(), nullptr);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c)
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r].at(c).toUtf8().constData(),
                                       nullptr);
        }
        workbook_close(book);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir out;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    const std::unique_ptr<SortFilterProxyModel> proxy = BenchReportRace::athletesProxy(openRace);
    if (!proxy)
        return 1;
    Excel excel;

    std::printf("athletes export, median of %d rounds (ms); the export sleeps 1 ms after every tenth row\n", rounds);
    std::printf("%8s %10s %10s %14s %12s\n", "rows", "export", "writer", "libxlsxwriter", "export/lib");
    int seeded = 0;
    for (const int size : {1000, 10000}) {
        seedAthletes(openRace.idRace(), seeded + 1, size);
        seeded = size;
        race.athletesModel->refresh();
        proxy->resetCount();
        const std::vector<QStringList> rows = cellsOf(*proxy);
        std::vector<double> exported, writer, direct;
        for (int round = 0; round < rounds; ++round) {
            const QString path = out.filePath(QStringLiteral("athletes%1.xlsx").arg(round));
            exported.push_back(BenchTiming::msPerCall(1, [&] {
                if (!excel.exportToExcelAthlete(HEADER, proxy.get(), path))
                    std::fprintf(stderr, "the export failed\n");
            }));
            writer.push_back(writerMs(rows, out.filePath(QStringLiteral("writer%1.xlsx").arg(round))));
            direct.push_back(libxlsxwriterMs(rows, out.filePath(QStringLiteral("direct%1.xlsx").arg(round))));
        }
        std::printf("%8d %10.1f %10.1f %14.1f %12.2f\n", int(rows.size()), BenchTiming::median(exported), BenchTiming::median(writer),
                    BenchTiming::median(direct), BenchTiming::median(exported) / BenchTiming::median(direct));
    }
    return 0;
}
