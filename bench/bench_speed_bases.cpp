// Cost of printSpeedBases (average bases, multi-base mode) on an open race
// with 0, 10 and 1,000 stored lap bases (every second lap a new length, so
// the rows are runs of two laps), beside, in the same run, the baseline:
// emitting the same rows directly through the printer's line output.
//
// Run: build/bench/bench_speed_bases [calls per size, default 2000]

#include "benchhome.h"
#include "benchtiming.h"

#include "openrace.h"

#include "app/application.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Wenlo::Vek3::UI;

namespace {

// The pieces one call prints, as text and line-feed kind.
QVector<QPair<QString, bool>> recordPieces(Printer &printer)
{
    QVector<QPair<QString, bool>> pieces;
    const QMetaObject::Connection connection = QObject::connect(
        &printer, &Printer::newText, &printer,
        [&pieces](const QString &text, bool largeLF) { pieces.append({text, largeLF}); }, Qt::DirectConnection);
    printer.printSpeedBases(false);
    QObject::disconnect(connection);
    return pieces;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    Printer &printer = *openRace.app().printer();
    printer.isEnabled = true;
    race.setIsMultibase(true);

    std::printf("printSpeedBases(false), multi-base, %d calls a size (us per call)\n", calls);
    std::printf("%8s %6s %16s %16s\n", "bases", "pieces", "printSpeedBases", "rows directly");
    for (const int bases : {0, 10, 1000}) {
        race.resetAverageSpeedLength();
        for (int lap = 1; lap <= bases; ++lap)
            race.setAverageSpeedLength(lap, uint(10000 + (lap / 2) * 100));
        const QVector<QPair<QString, bool>> pieces = recordPieces(printer);
        const double printed = BenchTiming::msPerCall(calls, [&printer] { printer.printSpeedBases(false); });
        const double direct = BenchTiming::msPerCall(calls, [&printer, &pieces] {
            for (const auto &piece : pieces)
                printer.printText(piece.second ? 0 : 1, 2, piece.first);
        });
        std::printf("%8d %6d %16.2f %16.2f\n", bases, int(pieces.size()), printed * 1000, direct * 1000);
    }
    return 0;
}
