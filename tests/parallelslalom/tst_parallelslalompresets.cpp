// The parallel slalom's configurations: the configuration a program takes
// from its race, the common defaults, the six presets from one table, a new
// race storing them and a recalled one loading its stored parameters over
// them, the checks on stored parameters, and the header printed when the
// race opens.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using PrintoutsTest::goldenLine;
using PrintoutsTest::PieceRecorder;

// All tests share one open race, its program and its printer. Since cleanup resets only part of
// that state, each test first sets the program values it relies on, often to something the code
// under test must then overwrite.
class TestParallelSlalomPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PS_SN")); }
    void cleanup();
    void cleanupTestCase() { m_open.reset(); }

    void configurationFromTheRace_data();
    void configurationFromTheRace();
    void presetsFromTheTable_data();
    void presetsFromTheTable();
    void dragsterKeepsTheGapSettings();
    void defaultsBeforeEveryPreset();
    void newRaceStoresThePreset();
    void recalledRaceLoadsItsParametersOverThePreset();
    void storedParametersAreChecked_data();
    void storedParametersAreChecked();
    void header_data();
    void header();

private:
    RunningRace &race() { return *m_open->race(); }
    PrgParallelSlalom &program() { return *race().prgParallelSlalom; }
    Printer &printer() { return *m_open->app().printer(); }
    // Swaps in a new configuration entity carrying just this code. The open program does not
    // follow by itself; it takes the code up through applyConfiguration, and a new program does so
    // when it is made.
    void useIdentifier(const QString &identifier)
    {
        race().race()->setidConfiguration(Entities::EntityPtr<Entities::Configuration>::create(identifier));
    }

    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// Puts back the race and printer settings that several tests change. The program's own values,
// such as start mode, configuration and maximum gap, stay as the last test left them.
void TestParallelSlalomPresets::cleanup()
{
    useIdentifier(QStringLiteral("PS_SN"));
    race().setIsNewRace(Vek3Enum::OLD_RACE);
    printer().setIsPrintConfiguration(false);
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race().setTimeRounding(0);
    race().setBestTimeOfRuns(0);
}

void TestParallelSlalomPresets::configurationFromTheRace_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("configuration");
    QTest::newRow("recalled rally") << "PS_RA" << int(Vek3Enum::RECALLED_RACE) << 2;
    QTest::newRow("recalled relay") << "PS_RE" << int(Vek3Enum::RECALLED_RACE) << 3;
    QTest::newRow("recalled rock speed") << "PS_RS" << int(Vek3Enum::RECALLED_RACE) << 4;
    QTest::newRow("recalled dragster") << "PS_DR" << int(Vek3Enum::RECALLED_RACE) << 5;
    // A code that is not one of the slalom's own falls back to configuration 0.
    QTest::newRow("recalled, another program's code") << "DT_CY" << int(Vek3Enum::RECALLED_RACE) << 0;
    // The same code as in the first row, but a new race gives 0 instead of 2: its configuration
    // arrives only with the preset.
    QTest::newRow("new rally: not before its preset") << "PS_RA" << int(Vek3Enum::NEW_RACE) << 0;
}

void TestParallelSlalomPresets::configurationFromTheRace()
{
    QFETCH(QString, identifier);
    QFETCH(int, status);
    QFETCH(int, configuration);
    useIdentifier(identifier);
    race().setIsNewRace(Vek3Enum::RaceStatus(status));
    // A second program made on the same race, so the constructor's own choice is seen and the open
    // program is left alone.
    const PrgParallelSlalom made(&race());
    QCOMPARE(made.getConfiguration(), configuration);
    // Absent settings: the Part's defaults.
    QCOMPARE(made.getLeftTrackSideFlag(), 0x40000000u);
    QVERIFY(made.getIsPrintAllNetTimesAtStop());
    QVERIFY(made.getIsRankingByChallenges());
    QCOMPARE(made.getTrackColorString(0), QStringLiteral("RED"));
    // Tracks are counted from 0 here, so index 1 is the second track, B.
    QCOMPARE(made.getTrackColorHeaderString(1), QStringLiteral("B"));
}

// The unit is the number of ticks in one step of the precision and has to agree with it: precision
// 1 goes with 50, 2 with 500 and 3 with 5000.
void TestParallelSlalomPresets::presetsFromTheTable_data()
{
    QTest::addColumn<QByteArray>("preset");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("startMode");
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<bool>("autoMaxGap");
    QTest::addColumn<qint64>("maxGap");

    const int total = Vek3Enum::SHOW_TOTAL;
    QTest::newRow("snowboard") << QByteArray("configSnowboard") << 0 << 2u << qint64(500) << total << 0 << 0u
                               << false << qint64(0);
    QTest::newRow("alpine ski") << QByteArray("configAlpineSki") << 1 << 1u << qint64(50) << total << 2 << 0u << true
                                << qint64(150000);
    QTest::newRow("rally") << QByteArray("configRally") << 2 << 3u << qint64(5000) << total << 1 << 0u << false
                           << qint64(0);
    QTest::newRow("rock speed") << QByteArray("configRockSpeed") << 4 << 2u << qint64(500) << total << 1 << 0u
                                << false << qint64(0);
    // The only row with a lap to stop at; the other presets must bring that value back to 0.
    QTest::newRow("relay") << QByteArray("configRelay") << 3 << 1u << qint64(50) << total << 0 << 4u << false
                           << qint64(0);
    // The last two values of this row are not compared, because the dragster preset leaves the gap
    // settings as it finds them.
    QTest::newRow("dragster") << QByteArray("configDragster") << 5 << 1u << qint64(50) << int(Vek3Enum::SHOW_MANCHE)
                              << 1 << 0u << false << qint64(0);
}

void TestParallelSlalomPresets::presetsFromTheTable()
{
    QFETCH(QByteArray, preset);
    QFETCH(int, configuration);
    QFETCH(uint, precision);
    QFETCH(qint64, unit);
    QFETCH(int, displayMode);
    QFETCH(int, startMode);
    QFETCH(uint, lapToBeStop);
    QFETCH(bool, autoMaxGap);
    QFETCH(qint64, maxGap);

    // Starts from a configuration other than the expected one, so that the preset has something to
    // change: 5 before the snowboard preset, 0 before the others.
    program().setConfiguration(configuration == 0 ? 5 : 0);
    // Phases, start like stop and the rounding are set to what no preset leaves behind, so the
    // checks below show that each preset resets them.
    program().setIsUsePhaseBracket(true);
    program().isStartLikeStop = true;
    race().setTimeRounding(5);
    // The spies are made after the preparation, so the signals it causes are not counted.
    QSignalSpy configurationChanged(&program(), &PrgParallelSlalom::configurationChanged);
    QSignalSpy startModeChanged(&program(), &PrgParallelSlalom::startModeChanged);
    QSignalSpy phaseChanged(&program(), &PrgParallelSlalom::isUsePhaseBracketChanged);

    // The preset is called by the name in the row, so it must be invokable through the
    // meta-object; a misspelt or renamed one returns false and fails here.
    QVERIFY(QMetaObject::invokeMethod(&program(), preset.constData()));

    QCOMPARE(program().getConfiguration(), configuration);
    QCOMPARE(race().timePrecision(), precision);
    QCOMPARE(race().timePrecisionStep(), unit);
    QCOMPARE(race().timeRounding(), qint64(0));
    QCOMPARE(int(race().displayMode()), displayMode);
    QCOMPARE(program().getStartMode(), startMode);
    QVERIFY(!program().getIsUsePhaseBracket());
    QVERIFY(!program().getIsStartLikeStop());
    QCOMPARE(race().lapToBeStop(), lapToBeStop);
    // For the dragster these two values depend on what ran before, so they are left to the test
    // that sets them itself.
    if (configuration != PSEnum::CONFIGURAZIONE_DRAGSTER) {
        QCOMPARE(program().getIsAutoMaxGap(), autoMaxGap);
        QCOMPARE(program().getMaxGap(), maxGap);
    }
    // Exactly one signal each: a preset may not announce a passing value on the way to its final
    // one.
    QCOMPARE(configurationChanged.count(), 1);
    QCOMPARE(startModeChanged.count(), 1);
    QCOMPARE(phaseChanged.count(), 1);
}

void TestParallelSlalomPresets::dragsterKeepsTheGapSettings()
{
    // The snowboard preset gives a known start. The values set after it differ from what that
    // preset leaves, a gap of 0 and no automatic gap, so a reset by the dragster preset would
    // show.
    program().configSnowboard();
    program().setMaxGap(70000);
    program().setIsAutoMaxGap(true);
    program().setIsPrintAllNetTimesAtStop(true);
    printer().isPrintCrono = true;
    race().setIsGapEnabled(true);
    // Loaded once and dereferenced, so the race must have its light by now; the checks after the
    // preset look at this same object.
    Sema &light = *race().sema.load();

    program().configDragster();

    QCOMPARE(program().getMaxGap(), qlonglong(70000));
    QVERIFY(program().getIsAutoMaxGap());
    QVERIFY(program().getIsPrintAllNetTimesAtStop());
    QVERIFY(printer().isPrintCrono);
    QVERIFY(race().isGapEnabled());
    // Its own steps: best of one run, no board holds, the manual rally
    // sequence with the light off, the lamp inputs of the Pennet bank.
    QCOMPARE(race().bestTimeOfRuns(), 1u);
    QCOMPARE(race().currentRun(), 0u);
    QCOMPARE(race().displayboard.load()->readStopPause(), 0u);
    // A delay in the board's own setting, kept apart from the stop pause of 0 checked just before.
    QCOMPARE(race().displayboard.load()->readTickDelay(), qlonglong(300));
    QCOMPARE(light.sequenceMode, int(SemaEnum::SEQUENCE_MODE_MANUAL));
    QCOMPARE(light.sequenceType.value(0), int(SemaEnum::SEMA_SEQUENCE_RALLY));
    QCOMPARE(light.setTimeFalseStart.load(), qint64(3000));
    QVERIFY(!light.isCheckFalseStart);
    QVERIFY(light.isOff());
    // The table leads from a physical line to a logical one: physical 21 must now arrive as 65527
    // and 18 as 65528.
    QCOMPARE(race().getPhysic2Logic(21), 65527u);
    QCOMPARE(race().getPhysic2Logic(18), 65528u);
    // The stop line's own entry is redirected too and now counts as QLAP4.
    QCOMPARE(race().getPhysic2Logic(Vek3Enum::QSTOP_LINE), uint(Vek3Enum::QLAP4));
    // Turned off again here because cleanup does not touch this field.
    printer().isPrintCrono = false;
}

// Spoils several values first and then applies rock speed, so each check tells whether the common
// defaults or the preset's own steps wrote the value.
void TestParallelSlalomPresets::defaultsBeforeEveryPreset()
{
    useIdentifier(QStringLiteral("PS_RS"));
    // New: the stored parameters do not come back over the preset.
    race().setIsNewRace(Vek3Enum::NEW_RACE);
    race().setLapToBeStop(9);
    race().setIsMultibase(true);
    program().setIsAutoMaxGap(true);
    // Neither the 0 that the dragster leaves nor the 6 expected here, so the later 6 must come
    // from applyConfiguration.
    race().displayboard.load()->writeStopPause(2);

    // Chooses the preset by the race's code, PS_RS, where the table test calls each preset by
    // name.
    program().applyConfiguration();

    // The defaults, then rock speed's own steps over them.
    QCOMPARE(race().lapToBeStop(), 0u);
    // Together with the lap and the automatic gap this shows the defaults at work: all three were
    // set to something else above.
    QVERIFY(!race().isMultibase());
    QVERIFY(!program().getIsAutoMaxGap());
    QCOMPARE(race().displayboard.load()->readStopPause(), 6u);
    QVERIFY(race().getLineStatusStop(Vek3Enum::QSTOP));
    QVERIFY(race().getLineStatusAux(2));
    QCOMPARE(race().getPhysic2Logic(190), 14u);
    QCOMPARE(race().getPhysic2Logic(Vek3Enum::QSTOP_LINE), 13u);
    QCOMPARE(race().getPhysic2Logic(Vek3Enum::QAUX_LINE), 14u);
    QVERIFY(race().getIsNormallyClosed(Vek3Enum::QSTOP_LINE));
    QCOMPARE(race().getPhysic2Logic(23), uint(Vek3Enum::QLAP2));
    QVERIFY(race().sema.load()->isCheckFalseStart);
    QCOMPARE(program().getConfiguration(), int(PSEnum::CONFIGURAZIONE_ROCKSPEED));
}

void TestParallelSlalomPresets::newRaceStoresThePreset()
{
    useIdentifier(QStringLiteral("PS_AS"));
    race().setIsNewRace(Vek3Enum::NEW_RACE);
    program().applyConfiguration();
    // Overwrites the 150000 of the alpine ski preset in memory only. The load must then bring it
    // back, which it can do only if applyConfiguration stored it.
    program().setMaxGap(1);
    QVERIFY(race().loadRaceParameters(QString()));
    QCOMPARE(program().getMaxGap(), qlonglong(150000));
    // The start mode is loaded along with the gap and matches the 2 in the preset table's alpine
    // ski row.
    QCOMPARE(program().getStartMode(), int(PSEnum::START_NON_PRESENTE));
}

// Checks the order of the two steps: the preset first, the stored parameters after it. Reversed,
// the rally preset would put its gap of 0 over the stored 50000.
void TestParallelSlalomPresets::recalledRaceLoadsItsParametersOverThePreset()
{
    program().setMaxGap(50000);
    program().setStartMode(PSEnum::START_SDOPPIATO);
    // Writes the values set above as the race's stored parameters; these stand for what an earlier
    // session left.
    QVERIFY(race().saveRaceParameters(QString()));
    // A race stored before the ranking by challenges was kept.
    QVERIFY(race().saveValue(QStringLiteral("IsRankingByChallenges"), QString()));
    // The status decides the direction: a recalled race loads its parameters after the preset,
    // where a new one stores them.
    race().setIsNewRace(Vek3Enum::RECALLED_RACE);
    useIdentifier(QStringLiteral("PS_RA"));

    program().applyConfiguration();

    // 50000 is the stored gap; the rally preset alone would have left 0.
    QCOMPARE(program().getMaxGap(), qlonglong(50000));
    QCOMPARE(program().getStartMode(), int(PSEnum::START_SDOPPIATO));
    QVERIFY(!program().getIsRankingByChallenges());
    // What no race parameter keeps comes from the preset.
    QCOMPARE(program().getConfiguration(), int(PSEnum::CONFIGURAZIONE_RALLY));
}

// In the rows marked as kept the expected value is the one the test sets beforehand: 1, or
// 1073741824 for the left side.
void TestParallelSlalomPresets::storedParametersAreChecked_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");

    QTest::newRow("start mode 2") << "StartMode" << "2" << "2";
    // One above the highest start mode accepted. The dragster mode reaches one further, so there 3
    // is taken and 4 is not.
    QTest::newRow("start mode 3: kept") << "StartMode" << "3" << "1";
    QTest::newRow("start mode -1: kept") << "StartMode" << "-1" << "1";
    QTest::newRow("dragster mode 3") << "DragsterMode" << "3" << "3";
    QTest::newRow("dragster mode 4: kept") << "DragsterMode" << "4" << "1";
    QTest::newRow("max gap 0") << "MaxGap" << "0" << "0";
    // Zero is a valid gap and is taken by the row before; below zero the old value stays.
    QTest::newRow("max gap -5: kept") << "MaxGap" << "-5" << "1";
    QTest::newRow("max gap text: kept") << "MaxGap" << "x" << "1";
    QTest::newRow("left side red") << "LeftTrackSide" << "536870912" << "536870912";
    // 1610612736 is 536870912 plus 1073741824, the flags of both tracks at once. The left side
    // must be exactly one track, so the sum is refused, and so is 0.
    QTest::newRow("left side both: kept") << "LeftTrackSide" << "1610612736" << "1073741824";
    QTest::newRow("left side 0: kept") << "LeftTrackSide" << "0" << "1073741824";
}

void TestParallelSlalomPresets::storedParametersAreChecked()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    // These starting values differ from those in the accepting rows, so a stored value that was
    // taken can be told from an old one that was kept.
    program().setStartMode(1);
    program().setDragsterMode(1);
    program().setMaxGap(1);
    program().setLeftTrackSide(0x40000000);
    // Looks the parameter up by group and name. The result may be null for an unknown name, so it
    // is checked before use.
    const ParameterKey *row = RaceParameterKeys::find(ParameterGroup::ParallelSlalom, key);
    QVERIFY(row);
    // set returns true for the refused values too: refusing means keeping the old value, not
    // reporting a failure. Only the reading afterwards tells the two apart.
    QVERIFY(row->set(race(), QVariant(stored)));
    // Read back through the same table row, so its getter is tested along with its setter. An
    // absent value would become empty text, which no row expects.
    QCOMPARE(row->get(race()).value_or(QVariant()).toString(), read);
}

void TestParallelSlalomPresets::header_data()
{
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("roundingDigit");
    QTest::addColumn<bool>("printing");
    // Empty: only the name line.
    QTest::addColumn<QString>("accuracy");
    QTest::addColumn<QString>("rounding");

    // Rounding digit 5 must print the round-up line, while digit 0 in the next row prints the
    // cut-off line.
    QTest::newRow("hundredths, rounding 250 ticks")
        << uint(Vek3Enum::TIME_PRECISION_CEN) << qint64(5) << true << "1/100s\r\n" << "Round up >=.5\r\n";
    QTest::newRow("ten-thousandths") << uint(Vek3Enum::TIME_PRECISION_DMIL) << qint64(0) << true << "1/10000s\r\n"
                                     << "Cut off approximation\r\n";
    // The two texts stay empty because the test returns before it would compare them.
    QTest::newRow("printing off: the name only") << uint(Vek3Enum::TIME_PRECISION_CEN) << qint64(5) << false
                                                 << QString() << QString();
}

void TestParallelSlalomPresets::header()
{
    QFETCH(uint, precision);
    QFETCH(qint64, roundingDigit);
    QFETCH(bool, printing);
    QFETCH(QString, accuracy);
    QFETCH(QString, rounding);

    useIdentifier(QStringLiteral("PS_SN"));
    printer().setIsPrintConfiguration(printing);
    race().setTimePrecision(precision);
    race().setTimeRounding(roundingDigit);
    // Made after the settings and just before the call, so the recorded pieces are those of the
    // header.
    PieceRecorder recorder(printer());

    program().printConfigurationHeader(true);

    const QStringList pieces = recorder.pieces();
    const QString joined = pieces.join(QLatin1Char('\n'));
    QVERIFY2(!pieces.isEmpty(), "nothing printed");
    // The name line comes first whether or not the configuration is printed. It is built with true
    // as the second argument, unlike the lines compared below.
    QCOMPARE(pieces.first(),
             goldenLine(Utils::getConfigurationName(QStringLiteral("PS_SN")) + QStringLiteral("\r\n"), true));
    if (!printing) {
        // With printing off the name must be the only piece, and there is nothing further to look
        // for.
        QCOMPARE(pieces.size(), 1);
        return;
    }
    // The slalom section, then the accuracy block, then the main lines.
    const int section = pieces.indexOf(goldenLine(QStringLiteral("START Setup:\r\n"), false));
    // indexOf gives -1 for a line that was not printed. The check below asks for a section above
    // 0, as index 0 is the name line, and for a block after it, so a missing line fails there.
    const int block = pieces.indexOf(goldenLine(QStringLiteral("Net times accuracy:\r\n"), false));
    QVERIFY2(section > 0 && block > section, qPrintable(joined));
    // value returns an empty string past the end of the list, so a header cut short fails the
    // comparison instead of reading out of range.
    QCOMPARE(pieces.value(block + 1), goldenLine(accuracy, false));
    QCOMPARE(pieces.value(block + 2), goldenLine(rounding, false));
    // At least one piece must follow the rounding line. With the block at index 5, accuracy is at
    // 6 and rounding at 7, so nine pieces or more are needed.
    QVERIFY2(pieces.size() > block + 3, qPrintable(joined));
}

// This explicit instantiation is the only place outside the class's own code that names it; there
// is no main function or QTEST macro here.
template struct DravoTest::Registration<TestParallelSlalomPresets>;

#include "tst_parallelslalompresets.moc"
