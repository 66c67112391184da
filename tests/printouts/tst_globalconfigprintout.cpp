// The configuration printout against its goldens: the whole printout of a
// vintage-car training race (no program section) with its serial ports,
// lines, keys, key activity and contacts; the accuracy and rounding rows;
// and the rows printed without a bound race.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "entities/serialenum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

constexpr qint64 TICKS_PER_MS = 50;

struct Rounding
{
    uint precision;
    qint64 digit;
    bool iaaf;
    bool cronoCut;
};

// The first row of each section, as a golden line starts.
const QString SINGLE_START = QStringLiteral("N|Auto Research mode");
const QString NAMES = QStringLiteral("N|Names printout:");
const QString RUNS = QStringLiteral("N|Runs excluded for");
const QString SPEED_BASES = QStringLiteral("L|SPEED BASE");
const QString DISPLAYBOARD = QStringLiteral("N|DISPLAYB. CONFIGURATION");
const QString STOPWATCH = QStringLiteral("N|Print only split time:");
const QString SLALOM = QStringLiteral("N|START Setup:");
const QString SHOW_JUMPING = QStringLiteral("N|Concourse:");
const QString DUAL_TIMER = QStringLiteral("L|Discard half turn:");
const QString PC_ONLINE = QStringLiteral("N|Confirm time:");
const QString TRAINING = QStringLiteral("N|Start Confirm Time[s]:");
const QStringList MARKERS = {SINGLE_START, NAMES, RUNS, SPEED_BASES, DISPLAYBOARD, STOPWATCH,
                             SLALOM, SHOW_JUMPING, DUAL_TIMER, PC_ONLINE, TRAINING};

} // namespace

Q_DECLARE_METATYPE(Rounding)

class TestGlobalConfigPrintout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void wholePrintoutOfAVintageCarRace();
    void accuracyAndRounding_data();
    void accuracyAndRounding();
    void sectionsByProgram_data();
    void sectionsByProgram();
    void withoutARaceOnlyTheDeviceRows();

private:
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    Serial &serial() { return *m_race->app().serial(); }
    // The race of the goldens: vintage-car training, hundredths, cut.
    void prepare();
    std::unique_ptr<RaceTest::OpenRace> m_race;
    int m_programType = 0;
};

void TestGlobalConfigPrintout::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_race->race());
    m_programType = race().programType();
}

void TestGlobalConfigPrintout::cleanupTestCase()
{
    m_race.reset();
}

void TestGlobalConfigPrintout::cleanup()
{
    race().setProgramType(m_programType);
    printer().setRunningRace(&race());
    m_race->app().setRadioChannel(0);
}

void TestGlobalConfigPrintout::prepare()
{
    race().setProgramType(RunningRace::VINTAGE_CARS_TRAINING);
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race().setTimeRounding(0);
    race().setIsIaafRule(false);
    race().setIsCronoCut(false);
    race().setIsNoiseFilterStartOn(false);
    race().setIsNoiseFilterLapOn(false);
    race().setIsNoiseFilterStopOn(false);
    race().setIsNoiseFilterAuxOn(false);
    race().physic2logic.clear();
    race().holdoffTimes.clear();
    const QVector<QPair<int, uint>> assigned = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {5, 0}, {6, 65534}, {7, 65533}, {8, 3}};
    for (const auto &input : assigned)
        race().physic2logic.insert(input.first, input.second);
    race().holdoffTimes.insert(1, 1500 * TICKS_PER_MS);
    for (int line = 1; line <= 4; ++line)
        race().setIsNormallyClosed(line, line == 1);
    race().lineStatusStart.clear();
    race().lineStatusLap.clear();
    race().lineStatusStop.clear();
    race().lineStatusAux.clear();
    race().lineStatusStart.insert(0, true);
    race().lineStatusStop.insert(65535, true);
    race().lineStatusAux.insert(3, true);
    race().lineStatusAux.insert(1, true);
    race().lineStatusAux.insert(2, false);
    m_race->app().setRadioChannel(5);
    printer().isPrintCrono = true;
    const int ports[] = {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB, SerialEnum::SERVER_TCP,
                         SerialEnum::BLUETOOTH};
    for (int port : ports) {
        serial().setPcOnlineOn(port, port == SerialEnum::SER_PCA);
        serial().setPcOfflineOn(port, port == SerialEnum::SER_PCB);
        serial().setSerialTickType(port, SerialEnum::SER_TICK_DISABLED);
    }
    serial().setSerialSpeed(SerialEnum::SER_PCA, SerialEnum::SER_SPEED_9600);
    serial().setSerialSpeed(SerialEnum::SER_PCB, SerialEnum::SER_SPEED_115200);
    serial().setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SER_TICK_SEC);
    serial().setSerialTickType(SerialEnum::SER_PCB, SerialEnum::SER_TICK_DEC);
    // A tick type outside the three leaves the last block's line open.
    serial().setSerialTickType(SerialEnum::SERVER_TCP, SerialEnum::SerialTickType(7));
}

void TestGlobalConfigPrintout::wholePrintoutOfAVintageCarRace()
{
    prepare();
    PieceRecorder recorder(printer());
    printer().printGlobalConfiguration();
    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("configuration_vintage_cars"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestGlobalConfigPrintout::accuracyAndRounding_data()
{
    QTest::addColumn<Rounding>("rounding");
    QTest::addColumn<QStringList>("rows");

    const QString cut = QStringLiteral("N|Cut off approximation\\r\\n");
    QTest::newRow("seconds") << Rounding{Vek3Enum::TIME_PRECISION_SEC, 0, false, false}
                             << QStringList{"N|1s\\r\\n", cut};
    QTest::newRow("tenths, round up from 5, chrono cut")
        << Rounding{Vek3Enum::TIME_PRECISION_DEC, 5, false, true}
        << QStringList{"N|1/10s\\r\\n", "N|Round up >=.5\\r\\n", "L|Round off chrono.=Yes\\r\\n"};
    QTest::newRow("hundredths") << Rounding{Vek3Enum::TIME_PRECISION_CEN, 0, false, false}
                                << QStringList{"N|1/100s\\r\\n", cut};
    QTest::newRow("thousandths, IAAF without chrono cut")
        << Rounding{Vek3Enum::TIME_PRECISION_MIL, 0, true, false} << QStringList{"N|1/1000s\\r\\n"};
    QTest::newRow("ten-thousandths, IAAF with chrono cut")
        << Rounding{Vek3Enum::TIME_PRECISION_DMIL, 0, true, true}
        << QStringList{"N|1/10000s\\r\\n", "N|IAAF Rule\\r\\n"};
}

void TestGlobalConfigPrintout::accuracyAndRounding()
{
    QFETCH(Rounding, rounding);
    QFETCH(QStringList, rows);
    prepare();
    race().setTimePrecision(rounding.precision);
    race().setTimeRounding(rounding.digit);
    race().setIsIaafRule(rounding.iaaf);
    race().setIsCronoCut(rounding.cronoCut);
    PieceRecorder recorder(printer());
    printer().printGlobalConfiguration();
    const QStringList pieces = recorder.pieces();
    const int from = pieces.indexOf(QStringLiteral("N|Net times accuracy:\\r\\n"));
    const int to = pieces.indexOf(QStringLiteral("N|HARDWARE CONFIGURATION\\r\\n\\r\\n"));
    QVERIFY(from >= 0 && to > from);
    QCOMPARE(pieces.mid(from + 1, to - from - 1), rows);
}

void TestGlobalConfigPrintout::sectionsByProgram_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<QStringList>("sections");

    const QStringList singleStart = {SINGLE_START, NAMES, RUNS, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("0 single start") << 0 << singleStart;
    QTest::newRow("1 group start") << 1 << singleStart;
    QTest::newRow("2 simple stopwatch") << 2 << QStringList{STOPWATCH, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("3 parallel slalom") << 3 << QStringList{SLALOM, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("4 show jumping") << 4 << QStringList{SHOW_JUMPING, DISPLAYBOARD};
    QTest::newRow("5 swimming") << 5 << QStringList{DISPLAYBOARD};
    QTest::newRow("6 dual timer") << 6 << QStringList{DUAL_TIMER, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("7 PC online") << 7 << QStringList{PC_ONLINE};
    QTest::newRow("8 training light") << 8 << QStringList{TRAINING, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("9 vintage-car training") << 9 << QStringList();
    QTest::newRow("255 closing") << 255 << QStringList();
}

// Every program object is there; the race's program type chooses the
// sections, which follow the rounding rows in the table's order.
void TestGlobalConfigPrintout::sectionsByProgram()
{
    QFETCH(int, programType);
    QFETCH(QStringList, sections);
    prepare();
    PrgSimpleStopwatch stopwatch(&race());
    PrgParallelSlalom slalom(&race());
    PrgShowJumping showJumping(&race());
    PrgDualTimer dualTimer(&race());
    PrgPcOnline pcOnline(&race());
    PrgTrainingLight training(&race());
    race().prgSimpleStopwatch = &stopwatch;
    race().prgParallelSlalom = &slalom;
    race().prgShowJumping = &showJumping;
    race().prgDualTimer = &dualTimer;
    race().prgPcOnline = &pcOnline;
    race().prgTrainingLight = &training;
    race().setProgramType(programType);
    PieceRecorder recorder(printer());
    printer().printGlobalConfiguration();
    race().prgSimpleStopwatch = nullptr;
    race().prgParallelSlalom = nullptr;
    race().prgShowJumping = nullptr;
    race().prgDualTimer = nullptr;
    race().prgPcOnline = nullptr;
    race().prgTrainingLight = nullptr;
    const QStringList pieces = recorder.pieces();
    const int from = pieces.indexOf(QStringLiteral("N|Cut off approximation\\r\\n"));
    const int to = pieces.indexOf(QStringLiteral("N|HARDWARE CONFIGURATION\\r\\n\\r\\n"));
    QVERIFY(from >= 0 && to > from);
    QStringList found;
    for (const QString &piece : pieces.mid(from + 1, to - from - 1)) {
        for (const QString &marker : MARKERS) {
            if (piece.startsWith(marker))
                found << marker;
        }
    }
    QCOMPARE(found, sections);
}

void TestGlobalConfigPrintout::withoutARaceOnlyTheDeviceRows()
{
    prepare();
    printer().setRunningRace(nullptr);
    PieceRecorder recorder(printer());
    printer().printGlobalConfiguration();
    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("configuration_no_race"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

template struct DravoTest::Registration<TestGlobalConfigPrintout>;

#include "tst_globalconfigprintout.moc"
