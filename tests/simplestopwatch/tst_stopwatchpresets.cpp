// The sport presets a simple-stopwatch race applies when it opens (by its
// configuration code), the stored race parameters that a recalled race reads
// over them, and the configuration header.

#include "testmain.h"

#include "stopwatchrace.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

// A value no stored key takes.
constexpr qint64 ABSENT = -424242;

// Reads a setting back from the race's stored values by its id. A missing key gives ABSENT, which
// fails a comparison; a fallback of 0 would pass unnoticed wherever a preset expects 0.
qint64 stored(RunningRace &race, const char *key)
{
    return race.loadLongLongValue(race.getIdRace(), QLatin1String(key), ABSENT);
}

} // namespace

// One application serves the whole class, but each test opens its own race, so a preset applied in
// one test doesn't carry over through the program object.
class TestStopwatchPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void newRaceStoresItsPreset_data();
    void newRaceStoresItsPreset();
    void motorsportHoldsOffItsChannelsOnly();
    void countdownKeepsTheArrivalValues();
    void recalledMotorsportKeepsItsStoredValues();
    void everyKeyRoundTrips_data();
    void everyKeyRoundTrips();
    void headerPrintsAccuracyAndRounding_data();
    void headerPrintsAccuracyAndRounding();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchPresets::newRaceStoresItsPreset_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("configuration");
    // The u suffixes and qint64() casts in the rows are needed: QTest checks each value's type
    // against its column, and a plain int doesn't match uint or qint64.
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("holdoffTime");
    QTest::addColumn<qint64>("timeLapBlocked");
    QTest::addColumn<qint64>("baseTime");
    QTest::addColumn<bool>("printOnlySplit");
    QTest::addColumn<bool>("handleBibs");
    QTest::addColumn<bool>("multibase");

    QTest::newRow("SS_AT athletics") << "SS_AT" << int(SSEnum::NORMAL_MODE_CRONO_BASE) << 2u << qint64(0)
                                     << qint64(4000) << qint64(0) << false << false << false;
    // Differs from the SS_AT row in the bib handling alone.
    QTest::newRow("SS_AB with bibs") << "SS_AB" << int(SSEnum::NORMAL_MODE_CRONO_BASE) << 2u << qint64(0)
                                     << qint64(4000) << qint64(0) << false << true << false;
    QTest::newRow("SS_CY cycling") << "SS_CY" << int(SSEnum::NORMAL_MODE_CRONO_BASE) << 2u << qint64(50000)
                                   << qint64(4000) << qint64(0) << false << false << false;
    // A negative base time, against the positive one of SS_PL below; the column has to be signed.
    QTest::newRow("SS_CA carving") << "SS_CA" << int(SSEnum::NORMAL_MODE_CRONO_BASE) << 2u << qint64(0) << qint64(0)
                                   << qint64(-3000000) << false << false << false;
    QTest::newRow("SS_MO motorsport") << "SS_MO" << int(SSEnum::AUTOMOBILISMO) << 1u << qint64(0) << qint64(0)
                                      << qint64(0) << true << false << false;
    QTest::newRow("SS_PL playtime") << "SS_PL" << int(SSEnum::CRONO_BASE_PARTITA) << 5u << qint64(0) << qint64(0)
                                    << qint64(90000000) << true << false << false;
    QTest::newRow("SS_IP hippodromes") << "SS_IP" << int(SSEnum::CRONO_IPPODROMI) << 2u << qint64(0) << qint64(0)
                                       << qint64(0) << false << false << true;
    // No preset: the defaults only.
    QTest::newRow("SS_BA Baloon") << "SS_BA" << int(SSEnum::NORMAL_MODE_CRONO_BASE) << 2u << qint64(0) << qint64(0)
                                  << qint64(0) << false << false << false;
}

void TestStopwatchPresets::newRaceStoresItsPreset()
{
    QFETCH(QString, code);
    QFETCH(int, configuration);
    QFETCH(uint, precision);
    QFETCH(qint64, holdoffTime);
    QFETCH(qint64, timeLapBlocked);
    QFETCH(qint64, baseTime);
    QFETCH(bool, printOnlySplit);
    QFETCH(bool, handleBibs);
    QFETCH(bool, multibase);
    // Opening the race is the step under test: no preset is called by hand, so what the checks
    // below read comes from the opening with this code.
    StopwatchRace open(code);
    RunningRace &race = open.race();
    PrgSimpleStopwatch &program = open.program();
    QCOMPARE(int(program.configuration), configuration);
    QCOMPARE(race.timePrecision(), precision);
    QCOMPARE(program.isPrintOnlySplit.load(), printOnlySplit);
    QCOMPARE(program.isHandleBibNumber.load(), handleBibs);
    QCOMPARE(race.isMultibase(), multibase);
    // The preset's values are the new race's stored settings.
    QCOMPARE(stored(race, "HoldoffTime"), holdoffTime);
    QCOMPARE(stored(race, "TimeLapBlocked"), timeLapBlocked);
    QCOMPARE(stored(race, "BaseTime"), baseTime);
    // Expected to be 1 whatever the code, so it is no column of the table.
    QCOMPARE(stored(race, "LapToBeStop"), qint64(1));
    // The common defaults: the four lines on their first channels, the
    // boards' pauses of 6 s.
    QVERIFY(race.getLineStatusStart(0) && race.getLineStatusLap(1) && race.getLineStatusStop(65535)
            && race.getLineStatusAux(2));
    QCOMPARE(race.displayboard.load()->readStopPause(), 6u);
    QCOMPARE(race.displayboard.load()->readLapPause(), 6u);
}

void TestStopwatchPresets::motorsportHoldsOffItsChannelsOnly()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    RunningRace &race = open.race();
    // Seeds both sides of the limit: 0 and 543 are the ends of the range that configCars() must
    // overwrite, 544 and 560 lie beyond it and must keep their own values. The odd numbers 7777
    // and 8888 can't be confused with the preset's 2500.
    race.holdoffTimes.update([](QMap<int, qint64> &holdoffs) {
        holdoffs.insert(0, 1);
        holdoffs.insert(543, 1);
        holdoffs.insert(544, 7777);
        holdoffs.insert(560, 8888);
    });
    open.program().configCars();
    QCOMPARE(race.holdoffTimes.value(0), qint64(2500));
    // Channel 230 was not seeded above, so the preset has to write the inside of the range too and
    // not merely replace the entries the test put in.
    QCOMPARE(race.holdoffTimes.value(230), qint64(2500));
    QCOMPARE(race.holdoffTimes.value(543), qint64(2500));
    QCOMPARE(race.holdoffTimes.value(544), qint64(7777));
    QCOMPARE(race.holdoffTimes.value(560), qint64(8888));
    // Any other preset puts the race's defaults back.
    open.program().configAthletic();
    // Just the seeded value has to be gone; the default that replaces it is not fixed here.
    QVERIFY(race.holdoffTimes.value(544) != 7777);
}

void TestStopwatchPresets::countdownKeepsTheArrivalValues()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    RunningDisplayboard &board = *open.race().displayboard.load();
    // 3 and false are the opposite of what carving writes at the end (1 and true), so a countdown
    // preset that touched either value would show.
    program.stopTimeAfterArrival = 3;
    board.setStopAfterFirstArrival(false);
    // Both spies must exist before configCountdown() runs, as they count the signals that this one
    // call sends.
    QSignalSpy bibs(&program, &PrgSimpleStopwatch::isHandleBibNumberChanged);
    QSignalSpy edit(&program, &PrgSimpleStopwatch::isAlwaysInEditChanged);
    program.configCountdown();
    QCOMPARE(int(program.configuration), int(SSEnum::COUNTDOWN));
    // The same base time that the SS_CA row of the preset table expects; the two presets differ in
    // the arrival values.
    QCOMPARE(program.baseTime.load(), qint64(-3000000));
    QCOMPARE(program.stopTimeAfterArrival.load(), 3);
    QCOMPARE(board.isStopAfterFirstArrival(), false);
    QCOMPARE(bibs.count(), 1);
    QCOMPARE(edit.count(), 1);
    // Carving writes both.
    program.configCarving();
    QCOMPARE(program.stopTimeAfterArrival.load(), 1);
    QCOMPARE(board.isStopAfterFirstArrival(), true);
}

void TestStopwatchPresets::recalledMotorsportKeepsItsStoredValues()
{
    StopwatchRace open(QStringLiteral("SS_MO"));
    {
        PrgSimpleStopwatch &program = open.program();
        // Each value differs from what the SS_MO preset gives (0, true and 0), so finding them
        // after reopening can't be the preset's doing. 3000000000 also exceeds the 32-bit maximum
        // of 2147483647 and would come back changed from an int.
        program.timeLapBlocked = 1234;
        program.isPrintOnlySplit = false;
        program.holdoffTime = 3000000000LL;
        // The assignments above change the program object; this call puts them into the stored
        // parameters that the reopened race reads.
        QVERIFY(open.race().saveRaceParameters(QString()));
    }
    // The race and program are fetched again after this call, and the block above keeps its
    // program reference from being used past it.
    open.reopen();
    RunningRace &race = open.race();
    QCOMPARE(race.isNewRace(), Vek3Enum::RECALLED_RACE);
    // The code gives the configuration already when the object is built.
    PrgSimpleStopwatch built(&race);
    // This second object has been constructed and nothing more: the test calls neither a preset
    // nor a load on it, so the configuration must come from the constructor.
    QCOMPARE(int(built.configuration), int(SSEnum::AUTOMOBILISMO));
    // The stored values win over the preset's.
    PrgSimpleStopwatch &program = open.program();
    QCOMPARE(int(program.configuration), int(SSEnum::AUTOMOBILISMO));
    QCOMPARE(program.timeLapBlocked.load(), 1234);
    QCOMPARE(program.isPrintOnlySplit.load(), false);
    QCOMPARE(program.holdoffTime.load(), 3000000000LL);
}

void TestStopwatchPresets::everyKeyRoundTrips_data()
{
    QTest::addColumn<QString>("key");
    // Has to be written exactly as QString::number() prints it, since the last comparison is
    // between texts: "7" works, "07" would not.
    QTest::addColumn<QString>("text");
    QTest::newRow("LapToBeStop") << "LapToBeStop" << "7";
    QTest::newRow("TimeLapBlocked") << "TimeLapBlocked" << "1500";
    QTest::newRow("StopTimeAfterArrival") << "StopTimeAfterArrival" << "4";
    QTest::newRow("IsPrintOnlySplit") << "IsPrintOnlySplit" << "1";
    QTest::newRow("IsStartLikeStop") << "IsStartLikeStop" << "1";
    QTest::newRow("IsNewRaceAfterStop") << "IsNewRaceAfterStop" << "1";
    QTest::newRow("IsPrintStartTime") << "IsPrintStartTime" << "1";
    QTest::newRow("HoldoffTime beyond 32 bits") << "HoldoffTime" << "3000000000";
    QTest::newRow("IsPrintAllNetTimesAtStop") << "IsPrintAllNetTimesAtStop" << "1";
    QTest::newRow("IsSingleCountdown") << "IsSingleCountdown" << "0";
    // Below the 32-bit minimum of -2147483648, so this row covers the sign as well as the width.
    QTest::newRow("BaseTime") << "BaseTime" << "-6000000000";
    QTest::newRow("IsFollowTimeOfDay") << "IsFollowTimeOfDay" << "1";
    QTest::newRow("CurrentLapToBeStop") << "CurrentLapToBeStop" << "5";
    QTest::newRow("IsAlwaysInEdit") << "IsAlwaysInEdit" << "0";
    QTest::newRow("CurrentHippodromeSequence") << "CurrentHippodromeSequence" << "2";
}

void TestStopwatchPresets::everyKeyRoundTrips()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    StopwatchRace open(QStringLiteral("SS_AT"));
    RunningRace &race = open.race();
    // Loaded into the program, then saved back: the same text.
    QVERIFY(race.saveValue(key, text));
    // Takes the text just stored into the program's own field, which is the copy that the save
    // below must write back.
    race.loadRaceParameters(QString());
    // Overwrites the stored value between load and save. No row uses 99, so a key that is loaded
    // but not saved leaves 99 behind and fails, as does one that is saved but not loaded.
    QVERIFY(race.saveValue(key, QStringLiteral("99")));
    QVERIFY(race.saveRaceParameters(QString()));
    // The temporary byte array from toLatin1() lives until the end of the full expression, so its
    // pointer stays valid during the call to stored().
    QCOMPARE(QString::number(stored(race, key.toLatin1().constData())), text);
}

void TestStopwatchPresets::headerPrintsAccuracyAndRounding_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("roundingDigit");
    QTest::addColumn<bool>("printConfiguration");
    // The pieces expected one after another, starting with the accuracy title. An empty list means
    // that nothing but the name line may be printed.
    QTest::addColumn<QStringList>("lines");
    const QString accuracy = QStringLiteral("Net times accuracy:\r\n");
    QTest::newRow("unit 50, cut off") << "SS_AT" << 1u << qint64(0) << true
                                      << QStringList{accuracy, "1/1000s\r\n", "Cut off approximation\r\n"};
    // The rounding digit chooses the last line: 5 gives the round-up text, 0 in the other rows
    // that print a block gives the cut-off text.
    QTest::newRow("half a unit rounds up") << "SS_AT" << 2u << qint64(5) << true
                                           << QStringList{accuracy, "1/100s\r\n", "Round up >=.5\r\n"};
    QTest::newRow("seconds") << "SS_AT" << 5u << qint64(0) << true
                             << QStringList{accuracy, "1s\r\n", "Cut off approximation\r\n"};
    QTest::newRow("printing off: the name only") << "SS_AT" << 2u << qint64(0) << false << QStringList{};
    QTest::newRow("a code without preset has its name") << "SS_BA" << 2u << qint64(0) << false << QStringList{};
}

void TestStopwatchPresets::headerPrintsAccuracyAndRounding()
{
    QFETCH(QString, code);
    QFETCH(uint, precision);
    QFETCH(qint64, roundingDigit);
    QFETCH(bool, printConfiguration);
    QFETCH(QStringList, lines);
    StopwatchRace open(code);
    RunningRace &race = open.race();
    race.setTimePrecision(precision);
    race.setTimeRounding(roundingDigit);
    Printer &printer = *open.app().printer();
    // The printer belongs to the shared application, so both switches are remembered and put back.
    const bool wasEnabled = printer.isEnabled;
    const bool wasPrinting = printer.isPrintConfiguration;
    printer.setIsEnabled(true);
    printer.setIsPrintConfiguration(printConfiguration);
    QSignalSpy printed(&printer, &Printer::newText);
    open.program().printConfigurationHeader(true);
    // Restored before the first check, because a failing QVERIFY or QCOMPARE returns from the
    // function at once and would leave the printer changed for later tests.
    printer.setIsPrintConfiguration(wasPrinting);
    printer.setIsEnabled(wasEnabled);

    QStringList texts;
    for (const QList<QVariant> &piece : qAsConst(printed))
        texts << piece.at(0).toString();
    // Must come before first(), which may not be called on an empty list.
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.first(), code == QLatin1String("SS_BA") ? QStringLiteral("Baloon\r\n") : QStringLiteral("Athletics\r\n"));
    if (lines.isEmpty()) {
        QCOMPARE(texts.size(), 1);
        return;
    }
    const int from = texts.indexOf(lines.first());
    // indexOf() gives -1 for a missing title, and 0 is the place of the name line, so a correct
    // header has a position above 0.
    QVERIFY2(from > 0, qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.mid(from, lines.size()), lines);
    // Checks presence and order together: a missing title gives -1, which is not greater than the
    // position found above.
    QVERIFY(texts.indexOf(QStringLiteral("MAIN LINES:\r\n")) > from);
}

template struct DravoTest::Registration<TestStopwatchPresets>;

#include "tst_stopwatchpresets.moc"
