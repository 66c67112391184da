// The configuration printout against its goldens: the whole printout of a
// race of each program, with its sections, serial ports, lines, keys, key
// activity and contacts; the accuracy and rounding rows; and the rows
// printed without a bound race.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "entities/psenum.h"
#include "entities/serialenum.h"
#include "entities/ssenum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QHash>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

// A thousandth of the 50000 ticks in a second.
constexpr qint64 TICKS_PER_MS = 50;
// Stands in the program type column for the printout without a race. It is checked before the type
// is used and never reaches the race.
constexpr int NO_RACE = -1;

using Setup = std::function<void(RunningRace &)>;

// A fresh object of every program that has a section, bound to the race
// for the scope's life; the race lends the one of its program type.
class FreshPrograms
{
public:
    // The members are built on the race first, then their addresses are put into its program
    // pointers. Nothing is saved, as the destructor sets the pointers to null. Only one such
    // object may be bound to a race at a time.
    explicit FreshPrograms(RunningRace &race)
        : m_race(race)
        , m_stopwatch(&race)
        , m_slalom(&race)
        , m_showJumping(&race)
        , m_dualTimer(&race)
        , m_pcOnline(&race)
        , m_training(&race)
    {
        race.prgSimpleStopwatch = &m_stopwatch;
        race.prgParallelSlalom = &m_slalom;
        race.prgShowJumping = &m_showJumping;
        race.prgDualTimer = &m_dualTimer;
        race.prgPcOnline = &m_pcOnline;
        race.prgTrainingLight = &m_training;
    }
    // The body runs before the members are destroyed, so the race has given up the lent program
    // and all six pointers by the time the programs go.
    ~FreshPrograms()
    {
        m_race.lendProgram(nullptr);
        m_race.prgSimpleStopwatch = nullptr;
        m_race.prgParallelSlalom = nullptr;
        m_race.prgShowJumping = nullptr;
        m_race.prgDualTimer = nullptr;
        m_race.prgPcOnline = nullptr;
        m_race.prgTrainingLight = nullptr;
    }
    // The race holds the addresses of this object's members. A copy would not be what the race
    // points to, and its destructor would clear the pointers while the first object is still in
    // use.
    FreshPrograms(const FreshPrograms &) = delete;
    FreshPrograms &operator=(const FreshPrograms &) = delete;

    // Lends the fresh program of programType; a type without one has the
    // race's own.
    void lendFor(int programType)
    {
        // QHash::value gives a null pointer for a type that is not listed, such as swimming or
        // 255, and lending null leaves the race with its own program. Call it after the program
        // type is set, as both test slots do.
        const QHash<int, TimingProgram *> programs = {
            {RunningRace::SIMPLE_STOPWATCH, &m_stopwatch}, {RunningRace::PARALLEL_SLALOM, &m_slalom},
            {RunningRace::SHOW_JUMPING, &m_showJumping},   {RunningRace::DUAL_TIMER, &m_dualTimer},
            {RunningRace::PC_ONLINE, &m_pcOnline},         {RunningRace::TRAINING_LIGHT, &m_training}};
        m_race.lendProgram(programs.value(programType));
    }

private:
    // A reference, so the race must outlive this object; the destructor still writes to it.
    RunningRace &m_race;
    PrgSimpleStopwatch m_stopwatch;
    PrgParallelSlalom m_slalom;
    PrgShowJumping m_showJumping;
    PrgDualTimer m_dualTimer;
    PrgPcOnline m_pcOnline;
    PrgTrainingLight m_training;
};

// One row of the accuracy test: the four race settings that decide the rows printed under "Net
// times accuracy:".
struct Rounding
{
    uint precision;
    // With the IAAF rule off, 0 prints the cut off row and 5 prints "Round up >=.5".
    qint64 digit;
    // Takes the place of the rounding row; the digit is then not printed.
    bool iaaf;
    // Adds a "Round off chrono." row without the IAAF rule. With the rule on, it decides whether
    // the "IAAF Rule" row appears at all.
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
// No marker is the start of another, and the match respects case, so "START Setup" and "Start
// Confirm Time" stay apart and a printed row matches one marker at most. The order in this list
// has no effect on the result.
const QStringList MARKERS = {SINGLE_START, NAMES, RUNS, SPEED_BASES, DISPLAYBOARD, STOPWATCH,
                             SLALOM, SHOW_JUMPING, DUAL_TIMER, PC_ONLINE, TRAINING};

} // namespace

// Qt needs these to carry the two types in test data columns. They stand outside the unnamed
// namespace because the macro specialises a template of the global one.
Q_DECLARE_METATYPE(Rounding)
Q_DECLARE_METATYPE(Setup)

class TestGlobalConfigPrintout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this after each data row, also after a failed one, so a row can leave the
    // program type and the printer's race changed.
    void cleanup();
    void wholePrintout_data();
    void wholePrintout();
    void accuracyAndRounding_data();
    void accuracyAndRounding();
    void sectionsByProgram_data();
    void sectionsByProgram();

private:
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    Serial &serial() { return *m_race->app().serial(); }
    // The race of the goldens: vintage-car training, hundredths, cut.
    void prepare();
    // Opened once for all rows. The state a row needs is therefore set anew by prepare and not
    // taken from the row before.
    std::unique_ptr<RaceTest::OpenRace> m_race;
    // The type the race was opened with, which cleanup puts back after each row.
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
    // The row without a race has unbound the printer; the rows after it need the race again.
    printer().setRunningRace(&race());
    m_race->app().setRadioChannel(0);
}

void TestGlobalConfigPrintout::prepare()
{
    // This type prints no section of its own, so between the accuracy heading and the hardware
    // heading there are only the rounding rows. The accuracy test relies on that.
    race().setProgramType(RunningRace::VINTAGE_CARS_TRAINING);
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    // Digit 0 with the IAAF rule off prints "Cut off approximation", the row after which the
    // section test starts looking.
    race().setTimeRounding(0);
    race().setIsIaafRule(false);
    race().setIsCronoCut(false);
    race().setIsNoiseFilterStartOn(false);
    race().setIsNoiseFilterLapOn(false);
    race().setIsNoiseFilterStopOn(false);
    race().setIsNoiseFilterAuxOn(false);
    // Cleared first, as entries from the opened race or an earlier row would otherwise stay beside
    // the ones set here.
    race().physic2logic.clear();
    race().holdoffTimes.clear();
    // Physical input and the logical value given to it. Inputs 1 and 5 share the value 0, inputs 4
    // and 8 share 3, so a value with two inputs is covered.
    const QVector<QPair<int, uint>> assigned = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {5, 0}, {6, 65534}, {7, 65533}, {8, 3}};
    for (const auto &input : assigned)
        race().physic2logic.insert(input.first, input.second);
    // 1500 ms times 50 is 75000 ticks. The other inputs have no entry at all, which covers the
    // missing case.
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
    // The aux entries are inserted as 3, 1, 2 and the last is off, so the printout meets entries
    // out of order and one that is present but false.
    race().lineStatusAux.insert(1, true);
    race().lineStatusAux.insert(2, false);
    m_race->app().setRadioChannel(5);
    printer().isPrintCrono = true;
    const int ports[] = {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB, SerialEnum::SERVER_TCP,
                         SerialEnum::BLUETOOTH};
    // Gives every port the same known start: PCA alone is online, PCB alone offline, and no port
    // sends ticks. The tick types below must come after this loop, which would otherwise disable
    // them again.
    for (int port : ports) {
        serial().setPcOnlineOn(port, port == SerialEnum::SER_PCA);
        serial().setPcOfflineOn(port, port == SerialEnum::SER_PCB);
        serial().setSerialTickType(port, SerialEnum::SER_TICK_DISABLED);
    }
    // The two ports get different speeds, so one printed in the other's block would show against
    // the golden.
    serial().setSerialSpeed(SerialEnum::SER_PCA, SerialEnum::SER_SPEED_9600);
    serial().setSerialSpeed(SerialEnum::SER_PCB, SerialEnum::SER_SPEED_115200);
    serial().setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SER_TICK_SEC);
    serial().setSerialTickType(SerialEnum::SER_PCB, SerialEnum::SER_TICK_DEC);
    // A tick type outside the three leaves the last block's line open.
    serial().setSerialTickType(SerialEnum::SERVER_TCP, SerialEnum::SerialTickType(7));
}

// Each row holds a program type, a function that sets up the race and the name of a golden. The
// function is only stored here. It runs in the test slot, once the fresh programs are bound, and
// can therefore use the race's program pointers.
void TestGlobalConfigPrintout::wholePrintout_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("golden");

    // Multi-base laps of 100 m and 200 m; no radio base.
    const auto speedBases = [](RunningRace &race) {
        race.setIsMultibase(true);
        race.setSpeedMaxRange(Vek3Enum::KM_M);
        // Lengths are in centimetres: 10000 is 100 m. Three equal laps and a fourth of 20000 give
        // the section both repeated and differing lengths.
        for (int lap : {1, 2, 3})
            race.setAverageSpeedLength(lap, 10000);
        race.setAverageSpeedLength(4, 20000);
    };
    // The helper is captured by value because the stored functions run after this function has
    // returned and its locals are gone.
    const auto singleStart = [speedBases](RunningRace &race) {
        applySectionSingleStart(*race.prgPsegStart);
        race.setDisplayMode(Vek3Enum::SHOW_TOTAL);
        speedBases(race);
    };
    QTest::newRow("0 single start, names off, runs 3 and 5..7 excluded")
        << int(RunningRace::SINGLE_START) << Setup([singleStart](RunningRace &race) {
               singleStart(race);
               // One run by itself and three in a row, so both a lone run and a span are covered.
               for (int run : {3, 5, 6, 7})
                   race.setRunsForTotal(run, false);
           }) << "configuration_program_0";
    QTest::newRow("1 group start, names and nation on")
        << int(RunningRace::GROUP_START) << Setup([singleStart](RunningRace &race) {
               singleStart(race);
               // These switches belong to the printer and not to the race; the test slot turns
               // them off again after printing.
               race.printer->isNamePrintoutEnabled = true;
               race.printer->isNationPrintoutEnabled = true;
           }) << "configuration_program_1";
    QTest::newRow("2 simple stopwatch") << int(RunningRace::SIMPLE_STOPWATCH)
                                        << Setup([speedBases](RunningRace &race) {
                                               PrgSimpleStopwatch &stopwatch = *race.prgSimpleStopwatch;
                                               // Every field is written, not only those that
                                               // differ, so the golden does not rest on the
                                               // program's defaults.
                                               stopwatch.configuration = SSEnum::NORMAL_MODE_CRONO_BASE;
                                               stopwatch.baseTime = 0;
                                               stopwatch.timeLapBlocked = 150;
                                               stopwatch.stopTimeAfterArrival = 0;
                                               stopwatch.isStartLikeStop = true;
                                               speedBases(race);
                                           })
                                        << "configuration_program_2";
    QTest::newRow("3 parallel slalom") << int(RunningRace::PARALLEL_SLALOM)
                                       << Setup([speedBases](RunningRace &race) {
                                              PrgParallelSlalom &slalom = *race.prgParallelSlalom;
                                              slalom.maxGap = 125000;
                                              slalom.isAutoMaxGap = true;
                                              slalom.isPrintAllNetTimesAtStop = false;
                                              slalom.isBreakLineAfterEvent = false;
                                              slalom.startMode = PSEnum::START_UNICO;
                                              speedBases(race);
                                          })
                                       << "configuration_program_3";
    // The one program row that sets no speed bases. Its section table has none either, and the
    // test slot resets the lengths beforehand.
    QTest::newRow("4 show jumping") << int(RunningRace::SHOW_JUMPING) << Setup([](RunningRace &race) {
        race.setPenaltyPointVisualizationMode(Vek3Enum::PEN);
        race.setPointPrecision(Vek3Enum::POINT_PRECISION_UNIT);
        race.prgShowJumping->secondsForPoint = 212500;
    }) << "configuration_program_4";
    // Speed bases are set although swimming is expected to print no such section; one printed by
    // mistake would then differ from the golden. The same holds for PC online, vintage-car
    // training and 255.
    QTest::newRow("5 swimming") << int(RunningRace::SWIMMING) << Setup([speedBases](RunningRace &race) {
        speedBases(race);
    }) << "configuration_program_5";
    QTest::newRow("6 dual timer") << int(RunningRace::DUAL_TIMER) << Setup([speedBases](RunningRace &race) {
        race.setLapToBeStop(4);
        race.setDisplayMode(Vek3Enum::SHOW_LAP);
        race.prgDualTimer->isHandleHalfTurn = true;
        race.prgDualTimer->timeLapBlocked = 3;
        speedBases(race);
    }) << "configuration_program_6";
    QTest::newRow("7 PC online") << int(RunningRace::PC_ONLINE) << Setup([speedBases](RunningRace &race) {
        race.prgPcOnline->timeToConfirm = 6;
        speedBases(race);
    }) << "configuration_program_7";
    QTest::newRow("8 training light") << int(RunningRace::TRAINING_LIGHT)
                                      << Setup([speedBases](RunningRace &race) {
                                             race.setDisplayMode(Vek3Enum::SHOW_LAP);
                                             // Taken as ticks, these are 2.5 s, one tick less than
                                             // a second, and minus 2 s: a plain fraction, a
                                             // rounding edge and a negative value.
                                             race.prgTrainingLight->confirmTimeStart = 125000;
                                             race.prgTrainingLight->confirmTimeLap = 49999;
                                             race.prgTrainingLight->confirmTimeStop = -100000;
                                             race.prgTrainingLight->isPrintAllNetTimesAtStop = true;
                                             speedBases(race);
                                         })
                                      << "configuration_program_8";
    QTest::newRow("9 vintage-car training") << int(RunningRace::VINTAGE_CARS_TRAINING)
                                            << Setup([speedBases](RunningRace &race) { speedBases(race); })
                                            << "configuration_program_9";
    // lendFor has no entry for 255, so the race falls back to its own program.
    QTest::newRow("255 no program") << 255 << Setup([speedBases](RunningRace &race) { speedBases(race); })
                                    << "configuration_program_255";
    // The setup is an empty function, and calling it would throw; the test slot leaves it out for
    // this row.
    QTest::newRow("no race") << NO_RACE << Setup() << "configuration_no_race";
}

// One race of every program, its program objects fresh; the program type
// chooses the sections printed between the rounding rows and the hardware.
void TestGlobalConfigPrintout::wholePrintout()
{
    QFETCH(int, programType);
    QFETCH(Setup, setup);
    QFETCH(QString, golden);
    // Comes before all other settings, since it overwrites the program type and the switches that
    // the row then changes.
    prepare();
    RunningDisplayboard &board = *race().displayboard.load();
    // Board layouts and pauses are noted first, because they belong to the open race and outlive
    // this row.
    const auto layoutsBefore = board.layoutTable().activeLayouts();
    const uint stopPause = board.stopPause;
    const uint lapPause = board.lapPause;
    // All 16 places are set to -1, so the printout does not depend on the layouts the race was
    // opened with.
    std::array<int, 16> noLayouts;
    noLayouts.fill(-1);
    board.layoutTable().replaceActiveLayouts(noLayouts);
    board.writeStopPause(2);
    board.writeLapPause(10);
    // Defaults for what a setup may change. Without them a lap count or an excluded run from one
    // row would show up in the next row's golden.
    race().setDisplayMode(Vek3Enum::SHOW_MANCHE);
    race().setLapToBeStop(0);
    race().resetRunsForTotal(true);
    race().resetAverageSpeedLength();
    race().resetRadioSpeedLength();
    // Must exist before the setup runs, which writes through the race's program pointers. Being
    // declared before the recorder, it also lasts until after the recorder is gone.
    FreshPrograms programs(race());
    if (programType == NO_RACE) {
        // Only the printer loses its race. The race itself stays open, so the restoring steps
        // below still work on it.
        printer().setRunningRace(nullptr);
    } else {
        race().setProgramType(programType);
        programs.lendFor(programType);
        // Runs last, so that its values win over the defaults set above.
        setup(race());
    }
    // Made after the setup and right before the call, so that only the configuration printout is
    // recorded.
    PieceRecorder recorder(printer());
    printer().printGlobalConfiguration();

    // The table hands out layout entries but takes plain ids, so the ids are drawn out place by
    // place. All restoring is done before the comparison, which returns from the slot if it fails.
    std::array<int, 16> restored;
    for (std::size_t slot = 0; slot < restored.size(); ++slot)
        restored[slot] = layoutsBefore[slot].layoutId;
    board.layoutTable().replaceActiveLayouts(restored);
    board.stopPause = stopPause;
    board.lapPause = lapPause;
    race().resetRunsForTotal(true);
    race().resetAverageSpeedLength();
    // Undoes the group start row, the only one that turns these on.
    printer().isNamePrintoutEnabled = false;
    printer().isNationPrintoutEnabled = false;

    QStringList expected = goldenPieces(golden);
    // The golden keeps a placeholder where the text comes from the program's own penalty format.
    // It is filled with the text for a penalty of 1.0, so the golden does not fix that format
    // itself.
    expected.replaceInStrings(QStringLiteral("{penalty1}"), DateTime::displayPenalty(1.0, Vek3Enum::QFMT_RUNNING));
    QCOMPARE(recorder.pieces(), expected);
}

void TestGlobalConfigPrintout::accuracyAndRounding_data()
{
    QTest::addColumn<Rounding>("rounding");
    QTest::addColumn<QStringList>("rows");

    const QString cut = QStringLiteral("N|Cut off approximation\\r\\n");
    QTest::newRow("seconds") << Rounding{Vek3Enum::TIME_PRECISION_SEC, 0, false, false}
                             << QStringList{"N|1s\\r\\n", cut};
    // The only row with the chrono cut on and the IAAF rule off, and so the only one that expects
    // the extra chrono row.
    QTest::newRow("tenths, round up from 5, chrono cut")
        << Rounding{Vek3Enum::TIME_PRECISION_DEC, 5, false, true}
        << QStringList{"N|1/10s\\r\\n", "N|Round up >=.5\\r\\n", "L|Round off chrono.=Yes\\r\\n"};
    QTest::newRow("hundredths") << Rounding{Vek3Enum::TIME_PRECISION_CEN, 0, false, false}
                                << QStringList{"N|1/100s\\r\\n", cut};
    // The rule without the chrono cut prints nothing beyond the accuracy: neither a rounding row
    // nor "IAAF Rule".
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
    // These four replace what prepare has just set; calling prepare later would put hundredths and
    // the cut back.
    race().setTimePrecision(rounding.precision);
    race().setTimeRounding(rounding.digit);
    race().setIsIaafRule(rounding.iaaf);
    race().setIsCronoCut(rounding.cronoCut);
    PieceRecorder recorder(printer());
    printer().printGlobalConfiguration();
    const QStringList pieces = recorder.pieces();
    // The rows wanted lie strictly between two headings. With the first at index 10 and the second
    // at 13, mid(11, 2) takes the pieces 11 and 12.
    const int from = pieces.indexOf(QStringLiteral("N|Net times accuracy:\\r\\n"));
    const int to = pieces.indexOf(QStringLiteral("N|HARDWARE CONFIGURATION\\r\\n\\r\\n"));
    // indexOf gives -1 for a missing heading; without this check the slice would start at a wrong
    // place and the comparison would mislead.
    QVERIFY(from >= 0 && to > from);
    QCOMPARE(pieces.mid(from + 1, to - from - 1), rows);
}

void TestGlobalConfigPrintout::sectionsByProgram_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<QStringList>("sections");

    // Shared by single start and group start, which are expected to print the same five sections
    // in the same order.
    const QStringList singleStart = {SINGLE_START, NAMES, RUNS, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("0 single start") << 0 << singleStart;
    QTest::newRow("1 group start") << 1 << singleStart;
    QTest::newRow("2 simple stopwatch") << 2 << QStringList{STOPWATCH, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("3 parallel slalom") << 3 << QStringList{SLALOM, SPEED_BASES, DISPLAYBOARD};
    // Unlike its neighbours it has no speed base row, though it does print the display board.
    QTest::newRow("4 show jumping") << 4 << QStringList{SHOW_JUMPING, DISPLAYBOARD};
    QTest::newRow("5 swimming") << 5 << QStringList{DISPLAYBOARD};
    QTest::newRow("6 dual timer") << 6 << QStringList{DUAL_TIMER, SPEED_BASES, DISPLAYBOARD};
    QTest::newRow("7 PC online") << 7 << QStringList{PC_ONLINE};
    QTest::newRow("8 training light") << 8 << QStringList{TRAINING, SPEED_BASES, DISPLAYBOARD};
    // An empty list still tests something: a section printed for this type would be found and
    // break the comparison.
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
    // No setup function is run here, so the programs keep the values they were built with. The
    // sections found thus depend on the type, not on special settings.
    FreshPrograms programs(race());
    race().setProgramType(programType);
    // Follows setProgramType, so the program lent belongs to the type just set.
    programs.lendFor(programType);
    PieceRecorder recorder(printer());
    printer().printGlobalConfiguration();
    const QStringList pieces = recorder.pieces();
    // prepare has chosen digit 0 without the IAAF rule, which makes this the last rounding row;
    // sections start right after it. A change to those settings would make the check below fail.
    const int from = pieces.indexOf(QStringLiteral("N|Cut off approximation\\r\\n"));
    const int to = pieces.indexOf(QStringLiteral("N|HARDWARE CONFIGURATION\\r\\n\\r\\n"));
    QVERIFY(from >= 0 && to > from);
    // Collected in the order printed, so the comparison also catches sections in the wrong order
    // or printed twice. Rows that start with no marker are details inside a section and are passed
    // over.
    QStringList found;
    for (const QString &piece : pieces.mid(from + 1, to - from - 1)) {
        for (const QString &marker : MARKERS) {
            if (piece.startsWith(marker))
                found << marker;
        }
    }
    QCOMPARE(found, sections);
}

// Needed for the same reason as in the other test: the class is not named anywhere else as an
// argument of this template.
template struct DravoTest::Registration<TestGlobalConfigPrintout>;

#include "tst_globalconfigprintout.moc"
