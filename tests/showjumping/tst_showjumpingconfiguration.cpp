// The shape show jumping gives a race when its configuration is applied:
// the six input banks, the lap line's hold-off, the lines, the board's
// pauses and the precision; the variant's own preset; and an existing race
// that keeps its board layouts and its stored parameters.

#include "testmain.h"

#include "jumpingrace.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "printouts/printer.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

// Applies the show-jumping configuration to a race and compares the race, its serial link, its
// printer and its display board with the expected shape. One application serves the whole case,
// while init() and cleanup() run around each data row and give it a fresh race. The tests first
// put in some values that differ from the expected ones, then call configShowJumping() or
// applyRaceConfiguration(), and only then compare. The last test takes one race through the stored
// path and then the new one, so its steps depend on their order.
class TestShowJumpingConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init() { m_race = std::make_unique<JumpingRace>(); }
    void cleanup()
    {
        // The version type is set on the application, which is reached through the race, so it
        // goes back to standard before reset() takes the race away.
        m_race->app().setVersionType(Vek3Enum::STANDARD_VERSION);
        m_race.reset();
    }
    void cleanupTestCase() { m_shared.reset(); }

    void banksMapToTheProgramsChannels_data();
    void banksMapToTheProgramsChannels();
    void linesBoardAndPrecision();
    void variantPresetOnlyForItsVersion_data();
    void variantPresetOnlyForItsVersion();
    void existingRaceKeepsItsLayoutsAndParameters();

private:
    RunningRace &race() { return m_race->race(); }
    PrgShowJumping &program() { return m_race->program(); }
    // Declared before m_race, so that even without the cleanup slots the race would be destroyed
    // first and the application after it.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

// Each value is the first of 16 consecutive physical inputs, so the radio bank covers 176 to 191
// and the device bank 544 to 559.
void TestShowJumpingConfiguration::banksMapToTheProgramsChannels_data()
{
    QTest::addColumn<int>("bank");
    QTest::newRow("radio") << 176;
    QTest::newRow("second radio") << 272;
    QTest::newRow("radio serial A") << 224;
    QTest::newRow("radio serial B") << 240;
    QTest::newRow("radio serial C") << 256;
    QTest::newRow("device") << 544;
}

void TestShowJumpingConfiguration::banksMapToTheProgramsChannels()
{
    QFETCH(int, bank);
    // An input outside the banks keeps its channel.
    race().setPhysic2Logic(300, 7);
    program().configShowJumping();
    // Indexed by the offset within the bank. For the radio bank, input 176 gives channel 0
    // (start), 177 and 178 both give 2, 190 gives 1 and 191 gives 65535 (stop).
    const QVector<uint> expected{0, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 65535};
    for (int offset = 0; offset < 16; ++offset)
        QCOMPARE(race().getPhysic2Logic(bank + offset), expected.at(offset));
    // Input 300 lies between the second radio bank, which ends at 287, and the device bank, which
    // begins at 544.
    QCOMPARE(race().getPhysic2Logic(300), 7u);
}

void TestShowJumpingConfiguration::linesBoardAndPrecision()
{
    race().setLineStatusStart(5, true);
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_MIL);
    race().setTimeRounding(2);
    race().serial->isSkippedOffline = true;
    race().serial->isSkippedOnline = true;
    race().printer->isPrintGap = true;
    program().configShowJumping();
    // The lap line holds off for one second.
    QCOMPARE(race().holdoffTimes.value(2), qint64(50000));
    QVERIFY(race().getLineStatusStart(0));
    QVERIFY(!race().getLineStatusStart(5));
    QVERIFY(race().getLineStatusStop(65535));
    QVERIFY(race().getLineStatusAux(2));
    QVERIFY(!race().serial->isSkippedOffline);
    QVERIFY(!race().serial->isSkippedOnline);
    QVERIFY(!race().printer->isPrintGap);
    const RunningDisplayboard &board = *race().displayboard;
    // The pauses are read as Qt properties by name. A misspelt or renamed property still compiles
    // and reads as 0, so it shows up only as a failed comparison.
    QCOMPARE(board.property("stopPause").toUInt(), 8u);
    QCOMPARE(board.property("lapPause").toUInt(), 4u);
    QCOMPARE(board.property("tickDelay").toLongLong(), 400LL);
    QCOMPARE(race().timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
    QCOMPARE(race().timeRounding(), qint64(0));
    QVERIFY(!race().isMultibase());
    QVERIFY(race().isOnlySeconds());
    QCOMPARE(int(race().displayMode()), 1);
    QCOMPARE(race().penaltyOrder(), Vek3Enum::PENALTY_ASC);
}

void TestShowJumpingConfiguration::variantPresetOnlyForItsVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("preset");
    QTest::newRow("standard") << int(Vek3Enum::STANDARD_VERSION) << false;
    QTest::newRow("version type 1") << int(Vek3Enum::SORVIK_VERSION) << true;
    QTest::newRow("version type 2") << int(Vek3Enum::VINTAGE_CARS_TRAINING_VERSION) << false;
}

void TestShowJumpingConfiguration::variantPresetOnlyForItsVersion()
{
    QFETCH(int, version);
    QFETCH(bool, preset);
    m_race->app().setVersionType(Vek3Enum::VersionType(version));
    // The three values differ from the preset's 0, "C" and true, so a row shows clearly whether
    // the preset was written or left out.
    program().startTime = 45;
    program().tableFISE = QStringLiteral("A");
    program().isNoWaitCountdown = false;
    // The spy has to exist before the configuration runs, or an emission during the call would go
    // uncounted.
    QSignalSpy penalties(&program(), &PrgShowJumping::availablePenalty1Changed);
    program().configShowJumping();
    // Without the preset the general show-jumping defaults still apply: CEN precision and seconds
    // only, where the preset has MIL and full times.
    if (!preset) {
        QCOMPARE(program().startTime, qint64(45));
        QCOMPARE(program().tableFISE, QStringLiteral("A"));
        QVERIFY(!program().isNoWaitCountdown);
        QCOMPARE(race().timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
        QVERIFY(race().isOnlySeconds());
        return;
    }
    QCOMPARE(race().timePrecision(), uint(Vek3Enum::TIME_PRECISION_MIL));
    QCOMPARE(race().timeRounding(), qint64(0));
    QVERIFY(!race().isOnlySeconds());
    QVERIFY(!program().isBreakLineAfterEvent);
    QCOMPARE(program().tableFISE, QStringLiteral("C"));
    QCOMPARE(program().tableFISE2, QStringLiteral("C"));
    QCOMPARE(program().availablePenalty1, 10.0);
    QCOMPARE(program().availablePenalty2, 2.0);
    QCOMPARE(program().availablePenalty3, 8.0);
    QCOMPARE(program().startTime, qint64(0));
    QCOMPARE(program().timeLimit2, qint64(0));
    QVERIFY(program().isNoWaitCountdown);
    QCOMPARE(program().secondsForPoint2, qint64(50000));
    QVERIFY(program().isPenaltyFromRezidive);
    // Written as members: nothing announced.
    QCOMPARE(penalties.count(), 0);
}

// The loader applies the defaults and then the race's stored parameters.
void TestShowJumpingConfiguration::existingRaceKeepsItsLayoutsAndParameters()
{
    RunningDisplayboard &board = *race().displayboard;
    QVERIFY(board.setVisualizations({44}, true));
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_MIL);
    race().setIsOnlySeconds(false);
    // Stores MIL and "not only seconds", both unlike the configuration's defaults, so finding them
    // after applyRaceConfiguration() proves that they were loaded last.
    QVERIFY(race().saveRaceParameters());
    race().setIsNewRace(Vek3Enum::OLD_RACE);
    program().applyRaceConfiguration();
    QCOMPARE(board.layoutTable().activeLayoutId(0), 44);
    QCOMPARE(race().timePrecision(), uint(Vek3Enum::TIME_PRECISION_MIL));
    QVERIFY(!race().isOnlySeconds());
    // A new race takes the program's layout and stores the defaults.
    race().setIsNewRace(Vek3Enum::NEW_RACE);
    program().applyRaceConfiguration();
    QCOMPARE(board.layoutTable().activeLayoutId(0), 154);
    // DEC is neither the stored value from before (MIL) nor the default (CEN). Reading CEN after
    // the load therefore proves that the new race wrote its defaults over the old parameters.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_DEC);
    QVERIFY(race().loadRaceParameters());
    QCOMPARE(race().timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
}

// The explicit instantiation makes the compiler emit the template's members for this class, which
// nothing else in the file would cause.
template struct DravoTest::Registration<TestShowJumpingConfiguration>;

#include "tst_showjumpingconfiguration.moc"
