// Cost of the printout form of the main window: 50,000 printed pieces (bib,
// time line, large line feed, as timing lines print them) reach the form
// through the printer's newText in batches, and each batch is timed from its
// first piece until the form has written every row; the memory the process
// grew by is shown at the end. In the same run, the baseline: a plain
// TextArea that inserts each piece's text at its end from the same signal
// (keeping everything, wrapping nothing). Offscreen, software rendering.
//
// Run: build/bench/bench_printoutform [pieces, default 50000] [batch, default 500]

#include "benchtiming.h"
#include "processmemory.h"
#include "printouts/printer.h"
#include "shell/qmltypes.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

const char BASELINE_QML[] = R"(
import QtQuick 2.15
import QtQuick.Controls 2.15
ScrollView {
    TextArea {
        id: area
        readOnly: true
        textFormat: TextEdit.PlainText
        font.family: "monospace"
    }
    Connections {
        target: printer
        function onNewText(text, largeLF) {
            area.insert(area.length, text)
        }
    }
}
)";

// Piece number n of the printed roll: four pieces a timing line.
void printPiece(Printer &printer, int n)
{
    switch (n % 4) {
    case 0:
        printer.printFormattedText(1, 2, "%4d ", n / 4 % 10000);
        break;
    case 1:
        printer.printText(1, 2, QStringLiteral("ST  10:15:30.12\r\n"));
        break;
    case 2:
        printer.printFormattedText(0, 0, "\r");
        break;
    default:
        printer.printFormattedText(0, 0, "\n");
        break;
    }
}

struct Figures
{
    std::vector<double> batchMs;
    double totalMs = 0;
    long grownKb = 0;
};

Figures run(const QUrl &source, int pieces, int batch, const std::function<bool(QQuickItem *)> &settled)
{
    Figures figures;
    const long before = DravoTest::residentKb();
    Printer printer;
    {
        QQuickView view;
        view.engine()->rootContext()->setContextProperty(QStringLiteral("printer"), &printer);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(360, 720);
        view.setSource(source);
        if (!view.rootObject()) {
            std::printf("  %s did not load\n", qPrintable(source.toString()));
            return figures;
        }
        view.show();
        QCoreApplication::processEvents();
        for (int first = 0; first < pieces; first += batch) {
            QElapsedTimer timer;
            timer.start();
            for (int n = first; n < std::min(pieces, first + batch); ++n)
                printPiece(printer, n);
            do
                QCoreApplication::processEvents();
            while (!settled(view.rootObject()));
            figures.batchMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        figures.grownKb = DravoTest::residentKb() - before;
    }
    for (double ms : figures.batchMs)
        figures.totalMs += ms;
    std::sort(figures.batchMs.begin(), figures.batchMs.end());
    return figures;
}

void report(const char *name, const Figures &figures, int pieces)
{
    if (figures.batchMs.empty())
        return;
    std::printf("%-22s total %8.1f ms  %6.2f us/piece  batch p50 %7.2f ms  p95 %7.2f ms  max %7.2f ms  "
                "memory +%ld kB\n",
                name, figures.totalMs, figures.totalMs * 1000.0 / pieces,
                BenchTiming::percentile(figures.batchMs, 0.5), BenchTiming::percentile(figures.batchMs, 0.95),
                figures.batchMs.back(), figures.grownKb);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    registerQmlTypes();
    const int pieces = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    const int batch = argc > 2 ? std::max(1, atoi(argv[2])) : 500;

    QTemporaryDir dir;
    const QString baselinePath = dir.filePath(QStringLiteral("Baseline.qml"));
    QFile baseline(baselinePath);
    if (!baseline.open(QIODevice::WriteOnly) || baseline.write(BASELINE_QML) < 0)
        return 1;
    baseline.close();

    std::printf("%d pieces in batches of %d\n", pieces, batch);
    const Figures form = run(QUrl(QStringLiteral("qrc:/forms/PrintoutForm.qml")), pieces, batch, [](QQuickItem *root) {
        return !root->findChild<QObject *>(QStringLiteral("paperFeed"))->property("hasRows").toBool();
    });
    report("printout form", form, pieces);
    const Figures plain =
        run(QUrl::fromLocalFile(baselinePath), pieces, batch, [](QQuickItem *) { return true; });
    report("baseline TextArea", plain, pieces);
    return 0;
}
