// The speed-base printouts against their goldens: average bases in both
// modes and ranges (runs of equal laps, gaps, kilometres, trials, stop
// only, none), radio bases (lap 15 alone, 14..15, single base, none), the
// whole speed-base block, and the swimming special lengths.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "entities/swenum.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

using Setup = std::function<void(RunningRace &)>;
using Lengths = QVector<QPair<int, uint>>;

// Changes nothing when called: the returned closure holds copies of its arguments, so a data row
// can carry it until the test body applies it to the open race. Mode, range and program type are
// set along with the lengths, so a row does not inherit them from the row before it.
Setup average(const Lengths &lengths, bool multibase = true, Vek3Enum::SpeedMaxRange range = Vek3Enum::M_CM,
              int programType = RunningRace::SINGLE_START)
{
    return [=](RunningRace &race) {
        race.setIsMultibase(multibase);
        race.setSpeedMaxRange(range);
        race.setProgramType(programType);
        for (const auto &length : lengths)
            race.setAverageSpeedLength(length.first, length.second);
    };
}

// The radio counterpart of average(). It sets the base mode but leaves range and program type as
// the race has them.
Setup radio(const Lengths &lengths, bool multibase = true)
{
    return [=](RunningRace &race) {
        race.setIsMultibase(multibase);
        for (const auto &length : lengths)
            race.setRadioSpeedLength(length.first, length.second);
    };
}

} // namespace

// QtTest keeps column values in a QVariant, so the function type has to be a declared metatype
// before addColumn and QFETCH can use it. The macro specialises a Qt template and therefore stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestSpeedBases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // QtTest runs this after each data row as well as after each plain test, also when a check
    // failed, so rows can change the shared race freely.
    void cleanup();
    void speedBases_data();
    void speedBases();
    void allSpeedBases();
    void swimmingLengths_data();
    void swimmingLengths();
    void swimmingHeader_data();
    void swimmingHeader();
    void nothingWithoutARace();

private:
    // Both accessors dereference without a check. They hold from the point where initTestCase()
    // has verified the race until cleanupTestCase() releases it.
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    std::unique_ptr<RaceTest::OpenRace> m_race;
    // The program type the race was opened with; cleanup() puts it back after rows that switch to
    // vintage cars.
    int m_programType = 0;
};

void TestSpeedBases::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    // On failure QVERIFY returns at once, so the next line does not dereference a null race, and
    // QtTest then skips the test functions.
    QVERIFY(m_race->race());
    m_programType = race().programType();
}

void TestSpeedBases::cleanupTestCase()
{
    m_race.reset();
}

// Brings the shared race back to a state without lengths or a lent program. Binding the printer
// again undoes nothingWithoutARace(), which leaves it without a race.
void TestSpeedBases::cleanup()
{
    race().resetAverageSpeedLength();
    race().resetRadioSpeedLength();
    race().setProgramType(m_programType);
    race().prgSwimming = nullptr;
    race().lendProgram(nullptr);
    printer().setRunningRace(&race());
}

void TestSpeedBases::speedBases_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("printRadioSpeed");
    QTest::addColumn<QString>("golden");

    // Shares its golden with the single-base row that sets only lap 1: in single-base mode a
    // length on lap 1 prints the same as no length.
    QTest::newRow("multi-base, none") << average({}) << false << "speed_average_none";
    // Laps 1 to 3 share 10000 and form one run; lap 4 with 20000 ends it.
    QTest::newRow("laps 1-3 and 4") << average({{1, 10000}, {2, 10000}, {3, 10000}, {4, 20000}}) << false
                                    << "speed_average_laps";
    // Laps 1 and 3 have equal lengths but lap 2 has none, so the gap is tested apart from a change
    // of value. Key 0 stands for the start and 65535 for the stop.
    QTest::newRow("laps 1 and 3, start and stop")
        << average({{0, 123456}, {1, 10000}, {3, 10000}, {65535, 99}}) << false << "speed_average_gap";
    // Lap 3 is only 50 cm longer than laps 1 and 2, less than a metre, so the golden fixes how a
    // nearly equal lap prints in the kilometre range.
    QTest::newRow("150,000 cm, kilometres")
        << average({{1, 150000}, {2, 150000}, {3, 150050}}, true, Vek3Enum::KM_M) << false << "speed_average_km";
    QTest::newRow("150,000 cm, metres") << average({{1, 150000}}) << false << "speed_average_metres";
    QTest::newRow("stop only") << average({{65535, 10000}}) << false << "speed_average_stop_only";
    QTest::newRow("vintage cars: trials")
        << average({{1, 10000}, {2, 10000}, {65535, 10000}}, true, Vek3Enum::M_CM, RunningRace::VINTAGE_CARS_TRAINING)
        << false << "speed_average_trials";
    QTest::newRow("single base, vintage cars")
        << average({{1, 5}, {65526, 10000}, {65534, 2550}}, false, Vek3Enum::M_CM, RunningRace::VINTAGE_CARS_TRAINING)
        << false << "speed_average_single";
    QTest::newRow("single base, none") << average({{1, 10000}}, false) << false << "speed_average_none";
    QTest::newRow("radio lap 15 alone") << radio({{15, 5000}}) << true << "speed_radio_15";
    // Laps 14 and 15 are equal and adjacent, which sets this row apart from the one with lap 15
    // alone.
    QTest::newRow("radio laps 14..15, start and stop")
        << radio({{0, 1234}, {14, 5000}, {15, 5000}, {65535, 100}}) << true << "speed_radio_14_15";
    QTest::newRow("radio single base") << radio({{1, 1234}, {2, 99}}, false) << true << "speed_radio_single";
    QTest::newRow("radio none") << radio({}) << true << "speed_radio_none";
}

// The setup runs first and the recorder is made before the print call whose pieces it has to
// collect. An empty mismatch means equality; otherwise its text becomes the failure message.
void TestSpeedBases::speedBases()
{
    QFETCH(Setup, setup);
    QFETCH(bool, printRadioSpeed);
    QFETCH(QString, golden);
    setup(race());
    PieceRecorder recorder(printer());
    printer().printSpeedBases(printRadioSpeed);
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSpeedBases::allSpeedBases()
{
    // Builds the closure and applies it on the spot. No radio length is set here, and cleanup()
    // has removed those of earlier rows.
    average({{1, 10000}, {2, 10000}, {3, 10000}, {4, 20000}}, true, Vek3Enum::KM_M)(race());
    PieceRecorder recorder(printer());
    printer().printAllSpeedBases();
    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("speed_all"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSpeedBases::swimmingLengths_data()
{
    QTest::addColumn<QVector<int>>("lengths");
    QTest::addColumn<QString>("golden");

    // The parentheses matter: they make ten entries of 50, while braces would make two entries, 10
    // and 50.
    QTest::newRow("all equal") << QVector<int>(10, 50) << "swimming_lengths_equal";
    // An empty vector inserts nothing, so the program keeps the special lengths it was constructed
    // with.
    QTest::newRow("all 0") << QVector<int>() << "swimming_lengths_zero";
    // Index 0 has 25, indexes 1 and 2 have 50, 3 to 8 have 0, and 9 has 25 again. The two 25s are
    // far apart, so they cannot belong to one run.
    QTest::newRow("runs") << QVector<int>{25, 50, 50, 0, 0, 0, 0, 0, 0, 25} << "swimming_lengths_runs";
}

void TestSpeedBases::swimmingLengths()
{
    QFETCH(QVector<int>, lengths);
    QFETCH(QString, golden);
    PrgSwimming swimming(&race());
    for (int index = 0; index < lengths.size(); ++index)
        swimming.specialLengths.insert(index, lengths.at(index));
    // The race gets plain pointers to a program on this stack frame. Both are cleared before the
    // check below, because a failing QVERIFY2 returns and destroys the program before cleanup()
    // runs.
    race().prgSwimming = &swimming;
    race().lendProgram(&swimming);
    PieceRecorder recorder(printer());
    printer().printSwimmingLengths();
    race().prgSwimming = nullptr;
    race().lendProgram(nullptr);
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSpeedBases::nothingWithoutARace()
{
    printer().setRunningRace(nullptr);
    // One recorder spans all four calls, so a single piece from any of them fails the comparison
    // with the empty list.
    PieceRecorder recorder(printer());
    printer().printAllSpeedBases();
    printer().printSpeedBases(false);
    printer().printSpeedBases(true);
    printer().printSwimmingLengths();
    QCOMPARE(recorder.pieces(), QStringList());
}

// The last column is the expected presence of the special lengths. It is true for the two manual
// configurations with the flag set, and false once the flag, the configuration or the printing
// itself is changed.
void TestSpeedBases::swimmingHeader_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<bool>("usingSpecialLength");
    QTest::addColumn<bool>("printConfiguration");
    QTest::addColumn<bool>("lengths");

    QTest::newRow("manual, special lengths") << int(SWEnum::CONFIGURAZIONE_MANUALE) << true << true << true;
    QTest::newRow("three manual, two sides") << int(SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI) << true << true << true;
    QTest::newRow("automatic, one side") << int(SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO) << true << true << false;
    QTest::newRow("manual, no special lengths") << int(SWEnum::CONFIGURAZIONE_MANUALE) << false << true << false;
    QTest::newRow("configuration not printed") << int(SWEnum::CONFIGURAZIONE_MANUALE) << true << false << false;
}

// The swimming header prints accuracy, rounding and main lines, then the
// special lengths only for a manual configuration that uses them.
void TestSpeedBases::swimmingHeader()
{
    QFETCH(int, configuration);
    QFETCH(bool, usingSpecialLength);
    QFETCH(bool, printConfiguration);
    QFETCH(bool, lengths);
    PrgSwimming swimming(&race());
    // Ten lengths of 50 are the same input as the "all equal" row of swimmingLengths_data(), so
    // that golden can serve as the expected block here.
    for (int index = 0; index < 10; ++index)
        swimming.specialLengths.insert(index, 50);
    swimming.configuration = configuration;
    swimming.isUsingSpecialLength = usingSpecialLength;
    race().prgSwimming = &swimming;
    race().lendProgram(&swimming);
    // Fixes the settings behind the literal accuracy and rounding lines expected below.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race().setTimeRounding(0);
    // The flag belongs to the shared printer and cleanup() does not touch it, so it is put back
    // right after printing, before a check can return early.
    const bool printedBefore = printer().isPrintConfiguration;
    printer().isPrintConfiguration = printConfiguration;
    PieceRecorder recorder(printer());
    swimming.printRaceHeader(false);
    printer().isPrintConfiguration = printedBefore;
    race().prgSwimming = nullptr;
    race().lendProgram(nullptr);

    const QStringList pieces = recorder.pieces();
    if (!printConfiguration) {
        QCOMPARE(pieces, QStringList());
        return;
    }
    // The doubled backslashes are deliberate: recorded pieces show carriage return and line feed
    // as visible escapes, not as control characters.
    const QStringList accuracy = {QStringLiteral("N|Net times accuracy:\\r\\n"), QStringLiteral("N|1/100s\\r\\n"),
                                  QStringLiteral("N|Cut off approximation\\r\\n")};
    QCOMPARE(pieces.mid(0, accuracy.size()), accuracy);
    const int mainLines = pieces.indexOf(QStringLiteral("N|MAIN LINES:\\r\\n"));
    // Rejects a missing heading, where indexOf gives -1, and also index 3: at least one piece must
    // stand between the three accuracy lines and the heading.
    QVERIFY(mainLines > accuracy.size());
    const QStringList block = goldenPieces(QStringLiteral("swimming_lengths_equal"));
    const int special = pieces.indexOf(block.value(0));
    // Checks both directions: the block must be found when expected and must be absent otherwise.
    QCOMPARE(special >= 0, lengths);
    if (lengths) {
        QVERIFY(special > mainLines);
        // mid() without a length runs to the end, so the special lengths must also be the last
        // thing the header prints.
        QCOMPARE(pieces.mid(special), block);
    }
}

template struct DravoTest::Registration<TestSpeedBases>;

#include "tst_speedbases.moc"
