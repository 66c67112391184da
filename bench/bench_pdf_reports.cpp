// The PDF results report (PDFPrinter::printResults, general table only) of
// an open race of 100, 500 and 2,000 finishers with 0 and 4 laps each: its
// time, its pages and the peak resident memory it adds, beside drawing as
// many text cells (the report's columns times its lines per row, for every
// row) into a QPdfWriter without any report logic, in the same run. The
// report-type dialog is answered through the real box.
//
// Run: build/bench/bench_pdf_reports [largest row count, 2000 unless given]

#include "benchhome.h"
#include "benchreportrace.h"
#include "benchtiming.h"

#include "boxdriver.h"
#include "openrace.h"
#include "processmemory.h"
#include "racefile.h"

#include "app/application.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/athleteslistmodelex.h"
#include "orm/database.h"
#include "race/runningrace.h"
#include "reports/pdfprinter.h"
#include "reports/pdfreport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

int pagesOf(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(60000))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// cells text cells of a time's width into an A4 300-dpi PDF, a row of
// perRow at a time, 25 rows a page.
void drawBareCells(const QString &path, int cells, int perRow)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(33);
    painter.setFont(font);
    for (int i = 0; i < cells; ++i) {
        const int row = i / perRow;
        if (i > 0 && i % perRow == 0 && row % 25 == 0)
            writer.newPage();
        painter.drawText(QRect(141 + (i % perRow) * 100, 614 + (row % 25) * 110, 200, 40), Qt::AlignRight,
                         QStringLiteral("1:%1.%2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i % 100, 2, 10, QLatin1Char('0')));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir out;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    openRace.app().setPDFResultType(1);
    AppTest::BoxDriver boxes(openRace.fixture());
    const int largest = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 2000;

    std::printf("PDF results report (general table) beside as many bare text cells in a QPdfWriter\n");
    std::printf("%6s %5s %10s %6s %9s %10s %12s\n", "rows", "laps", "report ms", "pages", "peak MB", "cells",
                "bare ms (base)");
    for (const int laps : {0, 4}) {
        for (const int rows : {100, 500, 2000}) {
            if (rows > largest)
                continue;
            BenchReportRace::seed(openRace.idRace(), rows, laps);
            race.eventsModel->refresh();
            race.athletesModel->refresh();
            const QString path = out.filePath(QStringLiteral("results_%1_%2.pdf").arg(rows).arg(laps));
            boxes.answerWhenOpen([&boxes](QQuickItem *box) { boxes.pressKeepingOpen(box, {Qt::Key_F2}); });
            DravoTest::resetPeakResident();
            const long before = DravoTest::residentKb();
            const double reportMs = BenchTiming::msPerCall(1, [&] {
                if (!PDFPrinter::printResults(path))
                    std::fprintf(stderr, "the report failed\n");
            });
            const long peak = DravoTest::processStatusKb("VmHWM");
            QList<ReportColumn> columns;
            PDFPrinter::buildResultColumns(columns, false, true, false, laps, false, false);
            const int perRow = columns.size() * PdfReport::linesPerRow(race, laps, false);
            const int cells = rows * perRow;
            const double bareMs = BenchTiming::msPerCall(
                1, [&] { drawBareCells(out.filePath(QStringLiteral("bare.pdf")), cells, perRow); });
            std::printf("%6d %5d %10.1f %6d %9.1f %10d %12.1f\n", rows, laps, reportMs, pagesOf(path),
                        double(peak - before) / 1024.0, cells, bareMs);
        }
    }
    return 0;
}
