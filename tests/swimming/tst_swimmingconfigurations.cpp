// The nine swimming configurations: their channel maps, presets and sides,
// the labels of the lane inputs, and what a race of an unknown code keeps.

#include "testmain.h"

#include "openrace.h"

#include "entities/configuration.h"
#include "entities/race.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
namespace Configs = Wenlo::Vek3::UI::SwimmingConfigurations;

// Table tests check the maps and presets as plain functions of the configuration number; the
// others open a real race and read what the program made of them. The opened races share one
// application, made before the first test and released after the last. Because the Q_OBJECT class
// lives in a .cpp, the file has to include its own moc output at the end.
class TestSwimmingConfigurations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void channelMap_data();
    void channelMap();
    void radioInputBeyondTheBanksIsInserted();
    void rowingNoNumbersMapsNothing();
    void presets_data();
    void presets();
    void openedRaceTakesTheMapAndPresets();
    void labelsOfLaneInputs_data();
    void labelsOfLaneInputs();
    void unknownCodeKeepsTheConfigurationButTakesTheDefaults();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Each row gives a configuration number, a physical input and the logical channel expected for it.
// On side 1 a manual button of lane n is 10 + n, a touchpad 30 + n and a start pad 50 + n; side 2
// adds 100, so its touchpad of lane 10 is 30 + 10 + 100 = 140.
void TestSwimmingConfigurations::channelMap_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("physical");
    QTest::addColumn<uint>("logical");
    // The single button of a lane in SW_MA uses the 31 to 40 range, which is the touchpads' range
    // in SW_A1.
    QTest::newRow("MA lane 1") << 0 << 16 << 31u;
    QTest::newRow("MA lane 10") << 0 << 33 << 40u;
    QTest::newRow("MA unused input") << 0 << 34 << Configs::NOT_ASSIGNED;
    QTest::newRow("A1 manual 1") << 1 << 16 << 11u;
    QTest::newRow("A1 touchpad 1") << 1 << 17 << 31u;
    QTest::newRow("A1 touchpad 10") << 1 << 51 << 40u;
    QTest::newRow("A1 no side 2") << 1 << 64 << Configs::NOT_ASSIGNED;
    QTest::newRow("A2 side 2 manual 1") << 2 << 64 << 111u;
    QTest::newRow("A2 side 2 touchpad 10") << 2 << 99 << 140u;
    QTest::newRow("AS manual 10") << 3 << 84 << 20u;
    QTest::newRow("AS touchpad 10") << 3 << 85 << 40u;
    QTest::newRow("AS start pad 10") << 3 << 86 << 60u;
    QTest::newRow("AS side 2 start pad 10") << 3 << 166 << 160u;
    // The third button of lane 10 is 100 on side 1 and 200 on side 2, again 100 apart.
    QTest::newRow("M3 third manual 10") << 4 << 86 << 100u;
    QTest::newRow("M6 side 2 third manual 10") << 5 << 166 << 200u;
    QTest::newRow("M6 radio finish first") << 5 << 288 << Configs::STOP_CHANNEL;
    QTest::newRow("M6 radio finish last") << 5 << 297 << Configs::STOP_CHANNEL;
    QTest::newRow("M6 298 not assigned") << 5 << 298 << Configs::NOT_ASSIGNED;
    QTest::newRow("M6 299 start") << 5 << 299 << Configs::START_CHANNEL;
    QTest::newRow("M6 300 start") << 5 << 300 << Configs::START_CHANNEL;
    // In SW_RO the inputs of lanes 1 and 10 share the stop channel, so the logical channel no
    // longer tells the lane.
    QTest::newRow("RO finish lane 1") << 6 << 16 << Configs::STOP_CHANNEL;
    QTest::newRow("RO finish lane 10") << 6 << 33 << Configs::STOP_CHANNEL;
    QTest::newRow("RO point 3 start input") << 6 << 66 << Configs::START_CHANNEL;
    QTest::newRow("RO start bank") << 6 << 160 << Configs::START_CHANNEL;
    QTest::newRow("RO radio point 1") << 6 << 345 << 1u;
    QTest::newRow("RO radio start") << 6 << 299 << Configs::START_CHANNEL;
    QTest::newRow("CL channel 4") << 8 << 19 << 4u;
    QTest::newRow("CL touchpad 4") << 8 << 23 << 34u;
}

void TestSwimmingConfigurations::channelMap()
{
    QFETCH(int, configuration);
    QFETCH(int, physical);
    QFETCH(uint, logical);
    const QMap<int, uint> map = Configs::channelMap(configuration);
    // value() gives 0 for a missing key, and the start channel is 0 too: without this check an
    // input absent from the map would pass as a start.
    QVERIFY(map.contains(physical));
    QCOMPARE(map.value(physical), logical);
}

void TestSwimmingConfigurations::radioInputBeyondTheBanksIsInserted()
{
    // 300 lies past the inputs 0 to 11 the reset covers: only SW_M6 has it.
    QVERIFY(!Configs::channelMap(SWEnum::CONFIGURAZIONE_MANUALE).contains(300));
    QVERIFY(Configs::channelMap(SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI).contains(300));
}

void TestSwimmingConfigurations::rowingNoNumbersMapsNothing()
{
    const QMap<int, uint> map = Configs::channelMap(SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI);
    // Ten wired banks of 8 and sixteen radio banks of 12.
    QCOMPARE(map.size(), 10 * 8 + 16 * 12);
    // The size check above (80 + 192 = 272 entries) keeps this loop from passing on an empty map:
    // the inputs are present, but unassigned.
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
        QCOMPARE(entry.value(), Configs::NOT_ASSIGNED);
}

void TestSwimmingConfigurations::presets_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<qint64>("rounding");
    QTest::addColumn<qint64>("deltaManual");
    QTest::addColumn<uint>("pool");
    QTest::addColumn<uint>("sides");
    QTest::addColumn<bool>("rowing");
    QTest::addColumn<bool>("onlyManual");
    QTest::newRow("SW_MA") << 0 << 3u << qint64(5000) << qint64(2500) << qint64(0) << 25u << 1u << false << true;
    QTest::newRow("SW_A1") << 1 << 2u << qint64(500) << qint64(0) << qint64(3) << 25u << 1u << false << false;
    QTest::newRow("SW_A2") << 2 << 2u << qint64(500) << qint64(0) << qint64(3) << 25u << 2u << false << false;
    QTest::newRow("SW_AS") << 3 << 2u << qint64(500) << qint64(0) << qint64(3) << 25u << 2u << false << false;
    QTest::newRow("SW_M3") << 4 << 3u << qint64(5000) << qint64(2500) << qint64(20) << 25u << 1u << false << true;
    QTest::newRow("SW_M6") << 5 << 3u << qint64(5000) << qint64(2500) << qint64(20) << 25u << 2u << false << true;
    QTest::newRow("SW_RO") << 6 << 1u << qint64(50) << qint64(0) << qint64(0) << 500u << 1u << true << true;
    QTest::newRow("SW_RN") << 7 << 2u << qint64(500) << qint64(0) << qint64(3) << 2000u << 1u << true << true;
    QTest::newRow("SW_CL") << 8 << 2u << qint64(500) << qint64(0) << qint64(3) << 25u << 1u << false << true;
}

void TestSwimmingConfigurations::presets()
{
    QFETCH(int, configuration);
    QFETCH(uint, precision);
    QFETCH(qint64, step);
    QFETCH(qint64, rounding);
    QFETCH(qint64, deltaManual);
    QFETCH(uint, pool);
    QFETCH(uint, sides);
    QFETCH(bool, rowing);
    QFETCH(bool, onlyManual);
    const Configs::Preset p = Configs::preset(configuration);
    QCOMPARE(p.timePrecision, precision);
    QCOMPARE(p.precisionStep, step);
    QCOMPARE(p.roundingThreshold, rounding);
    QCOMPARE(p.deltaManual, deltaManual);
    QCOMPARE(p.poolLength, pool);
    QCOMPARE(Configs::totalSides(configuration), sides);
    QCOMPARE(Configs::isRowing(configuration), rowing);
    QCOMPARE(Configs::isOnlyManual(configuration), onlyManual);
    QCOMPARE(Configs::code(configuration).left(3), QStringLiteral("SW_"));
    // Code and number must convert both ways. A code that is not found becomes -1, which matches
    // no row, so the comparison fails instead of reading an empty result.
    QCOMPARE(Configs::fromCode(Configs::code(configuration)).value_or(SWEnum::Configuration(-1)),
             SWEnum::Configuration(configuration));
}

// Follows one configuration from the race's code into the running race, then switches it by hand
// and checks that map, sides and pool length all follow.
void TestSwimmingConfigurations::openedRaceTakesTheMapAndPresets()
{
    RaceTest::OpenRace open(QStringLiteral("SW_M6"));
    RunningRace &race = *open.race();
    PrgSwimming *program = race.prgSwimming;
    QVERIFY(program);
    QCOMPARE(program->getConfiguration(), SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI);
    QVERIFY(program->isTwoSides());
    QCOMPARE(race.timePrecision(), 3u);
    QCOMPARE(race.timePrecisionStep(), qint64(5000));
    QCOMPARE(race.timeRoundingThreshold(), qint64(2500));
    // Input 300 is a start in SW_M6, and the start channel is 0; the neighbouring 298 stays
    // unassigned, so the two results must differ.
    QCOMPARE(race.getPhysic2Logic(300), 0u);
    QCOMPARE(race.getPhysic2Logic(298), Configs::NOT_ASSIGNED);
    QCOMPARE(race.getPhysic2Logic(166), 200u);
    // The race defaults: the aux line is the generic lap.
    QCOMPARE(race.getPhysic2Logic(4), Configs::GENERIC_LAP);
    // Index 5 still holds a length, while index 6 gives 0 rather than failing.
    QCOMPARE(program->getSpecialLength(5), 1500u);
    QCOMPARE(program->getSpecialLength(6), 0u);

    // A configuration chosen on the settings page rewrites the map at once.
    QSignalSpy changed(program, &PrgSwimming::configurationChanged);
    // The spy has to exist before this call, since it counts only signals sent after its creation.
    // Input 166 was 200 a few lines up, so finding it unassigned afterwards shows that the old map
    // was replaced and not merely added to.
    program->configRowingNoNumber();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(race.getPhysic2Logic(166), Configs::NOT_ASSIGNED);
    QCOMPARE(program->getRightMenuMode(), SWEnum::TIME_SEQUENCE);
    QVERIFY(!program->isTwoSides());
    QCOMPARE(program->poolLength, 2000u);
}

// The label depends on the logical channel and on the configuration: 35 is lane 5 in both SW_A1
// and SW_M3, but a touchpad in the first and a button in the second. 131 is 100 + 31, lane 1's
// touchpad on side 2. 45 lies between the ranges 31 to 40 and 51 to 60, so it gives an empty
// label. With one side the text ends in a space where Left or Right would stand.
void TestSwimmingConfigurations::labelsOfLaneInputs_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("logical");
    QTest::addColumn<bool>("from0");
    QTest::addColumn<QString>("label");
    QTest::newRow("manual lane 10, one side") << "SW_MA" << 40 << false << "Lane 10 Manual ";
    QTest::newRow("lanes from 0") << "SW_MA" << 40 << true << "Lane 9 Manual ";
    QTest::newRow("touchpad with touchpads") << "SW_A1" << 35 << false << "Lane 5 Touchpad ";
    QTest::newRow("the same input by hand") << "SW_M3" << 35 << false << "Lane 5 Manual ";
    QTest::newRow("two sides, side 2") << "SW_A2" << 131 << false << "Lane 1 Touchpad Right";
    QTest::newRow("two sides, start pad side 1") << "SW_AS" << 53 << false << "Lane 3 StartPad Left";
    QTest::newRow("no lane input") << "SW_MA" << 45 << false << "";
}

void TestSwimmingConfigurations::labelsOfLaneInputs()
{
    QFETCH(QString, code);
    QFETCH(int, logical);
    QFETCH(bool, from0);
    QFETCH(QString, label);
    RaceTest::OpenRace open(code);
    RunningRace &race = *open.race();
    PrgSwimming *program = race.prgSwimming;
    QVERIFY(program);
    // Written for false as well, so a row does not depend on the setting the race opened with.
    // Counting from 0 changes only the number shown: channel 40 reads lane 9 instead of 10.
    program->writeIsLaneNumberFrom0(from0);
    const int physical = 900;
    // The label is asked for by physical input, so the test first maps an input of its own to the
    // channel under test.
    race.setPhysic2Logic(physical, uint(logical));
    QCOMPARE(program->getLabelOfPennet(uint(physical)), label);
}

void TestSwimmingConfigurations::unknownCodeKeepsTheConfigurationButTakesTheDefaults()
{
    QVERIFY(!Configs::fromCode(QStringLiteral("SW_XX")));
    RaceTest::OpenRace open(QStringLiteral("SW_MA"));
    RunningRace &race = *open.race();
    PrgSwimming *program = race.prgSwimming;
    QVERIFY(program);
    // Differs from the SW_MA the race was opened with; otherwise keeping the configuration could
    // not be told from falling back to the opened one.
    program->config3Manual1Side();
    // Moves the aux input off its default, so that finding the generic lap there again proves the
    // defaults were applied despite the unknown code.
    race.setPhysic2Logic(4, 7);
    // Changes the code on the race's own configuration entity, which applyConfiguration() then
    // meets as an unknown one.
    race.race()->getidConfiguration()->setidConfiguration(QStringLiteral("SW_XX"));
    program->applyConfiguration();
    QCOMPARE(program->getConfiguration(), SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO);
    QCOMPARE(race.getPhysic2Logic(4), Configs::GENERIC_LAP);
}

// The explicit instantiation makes the compiler emit the registration for this class here, with no
// other use of the template needed in the file.
template struct DravoTest::Registration<TestSwimmingConfigurations>;

#include "tst_swimmingconfigurations.moc"
