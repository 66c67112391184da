// The starting-list import of an open race from workbooks of 1,000 and
// 10,000 rows (bib and start time, inline strings), beside the parts of it,
// in the same run:
// - import: Excel::importStartingListFromExcel as the page calls it (the
//   header question answered "No" at once; the run's list replaced in one
//   transaction, events processed every fifth row with its 1 ms sleep);
// - reader: our WorkbookReader alone on the same file (unzip, caps, cells);
// - xml: the same sheet XML walked by QXmlStreamReader alone, every element
//   and text read, nothing kept.
// Each the median of the rounds, in ms.
//
// Run: build/bench/bench_excel_imports [rounds, default 5]

#include "benchhome.h"
#include "benchtiming.h"

#include "answeringbox.h"
#include "openrace.h"
#include "workbookmaker.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "race/runningrace.h"
#include "reports/excel.h"
#include "reports/workbookreader.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

QByteArray sheetXml(int rows)
{
    QByteArray xml;
    for (int r = 1; r <= rows; ++r) {
        const int seconds = 36000 + 30 * r;
        xml += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>%2</t></is></c></row>")
                   .arg(r)
                   .arg(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss")))
                   .toUtf8();
    }
    return xml;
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
    QQmlComponent component(&openRace.engine());
    component.setData("import QtQuick 2.15\nItem { Item { objectName: \"listViewHeader\"; property var columns: "
                      "[{\"role\": \"BibNumber\"}, {\"role\": \"StartTime\"}] } }\n",
                      QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> form(component.create(openRace.engine().rootContext()));
    if (!form) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    // The header question answered at once: no header row.
    RaceTest::AnsweringBox box;
    openRace.app().messageBox().setMessageBox(&box);
    Excel excel;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::printf("starting-list import, median of %d rounds (ms); the import sleeps 1 ms every fifth row\n", rounds);
    std::printf("%8s %10s %10s %10s %12s\n", "rows", "import", "reader", "xml", "import/xml");
    for (const int size : {1000, 10000}) {
        const QByteArray sheet = sheetXml(size);
        const QVector<ReportsTest::ZipPart> parts = ReportsTest::minimalWorkbook(sheet);
        const QByteArray wholeSheet = parts.last().second;
        const QString path = out.filePath(QStringLiteral("list%1.xlsx").arg(size));
        if (!ReportsTest::writeZip(path, parts)) {
            std::fprintf(stderr, "the workbook could not be written\n");
            return 1;
        }
        std::vector<double> imported, reader, xml;
        for (int round = 0; round < rounds; ++round) {
            imported.push_back(BenchTiming::msPerCall(1, [&] {
                if (!excel.importStartingListFromExcel(form.get(), QStringLiteral("listViewHeader"), 1, path))
                    std::fprintf(stderr, "the import failed\n");
            }));
            reader.push_back(BenchTiming::msPerCall(1, [&] {
                WorkbookReader book;
                if (!book.open(path) || !book.cell(size, 2))
                    std::fprintf(stderr, "the reader failed: %s\n", qPrintable(book.error()));
            }));
            xml.push_back(BenchTiming::msPerCall(1, [&] {
                QXmlStreamReader walk(wholeSheet);
                qint64 characters = 0;
                while (!walk.atEnd()) {
                    walk.readNext();
                    if (walk.isStartElement())
                        characters += walk.attributes().size();
                    else if (walk.isCharacters())
                        characters += walk.text().size();
                }
                if (walk.hasError() || characters == 0)
                    std::fprintf(stderr, "the XML walk failed\n");
            }));
        }
        std::printf("%8d %10.1f %10.1f %10.1f %12.1f\n", size, BenchTiming::median(imported), BenchTiming::median(reader), BenchTiming::median(xml),
                    BenchTiming::median(imported) / BenchTiming::median(xml));
    }
    return 0;
}
