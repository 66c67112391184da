// Every swimming configuration opens with its program object; a recalled
// race knows its configuration from the start; the program's settings go
// into the race parameters and come back.

#include "testmain.h"

#include "openrace.h"

#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

// Opens races by their swimming code and checks the PrgSwimming object each one then carries. One
// shared application is built before the first test and dropped after the last, and every test
// opens a race of its own in it. Two tests look at the configuration, one as the opened race has
// it, the other as a bare constructor takes it. The last sends settings through a save and a load
// on one race.
class TestSwimmingRaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void eachConfigurationOpensWithTheProgram_data();
    void eachConfigurationOpensWithTheProgram();
    void recalledRaceStartsWithItsConfiguration_data();
    void recalledRaceStartsWithItsConfiguration();
    void settingsRoundTripThroughTheRaceParameters();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingRaces::eachConfigurationOpensWithTheProgram_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("configuration");
    // The position in the list is the expected configuration value, so the order matters: SW_AS at
    // index 3 must open as configuration 3. The loop bound has to follow the list's length.
    const char *codes[] = {"SW_MA", "SW_A1", "SW_A2", "SW_AS", "SW_M3", "SW_M6", "SW_RO", "SW_RN", "SW_CL"};
    for (int n = 0; n < 9; ++n)
        QTest::newRow(codes[n]) << QString::fromLatin1(codes[n]) << n;
}

void TestSwimmingRaces::eachConfigurationOpensWithTheProgram()
{
    QFETCH(QString, code);
    QFETCH(int, configuration);
    RaceTest::OpenRace open(code);
    RunningRace &race = *open.race();
    QVERIFY(race.prgSwimming);
    // The page must get the very object the race holds, so pointers are compared; the cast gives
    // both sides of QCOMPARE one type.
    QCOMPARE(open.contextObject("prgSwimming"), static_cast<QObject *>(race.prgSwimming));
    QVERIFY(open.contextObject("EditResultsListModel"));
    QCOMPARE(int(race.prgSwimming->configuration), configuration);
    QCOMPARE(race.prgSwimming->timingPageUrl(), QStringLiteral("qrc:/prgs/PrgSwimming/PrgSwimming.qml"));
    // No worker before the page is shown.
    QVERIFY(!race.prgSwimming->hasWorker());
    QCOMPARE(race.prgSwimming->getLaneSide(1, 1), 0);
}

void TestSwimmingRaces::recalledRaceStartsWithItsConfiguration_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("configuration");
    // Both rows open the race as SW_AS and only the status differs: for a new race the constructor
    // starts from the manual configuration in spite of the code.
    QTest::newRow("recalled") << int(Vek3Enum::RECALLED_RACE) << int(SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START);
    QTest::newRow("new") << int(Vek3Enum::NEW_RACE) << int(SWEnum::CONFIGURAZIONE_MANUALE);
}

void TestSwimmingRaces::recalledRaceStartsWithItsConfiguration()
{
    QFETCH(int, status);
    QFETCH(int, configuration);
    RaceTest::OpenRace open(QStringLiteral("SW_AS"));
    RunningRace &race = *open.race();
    // Kept to give the race its own status back once the probe is gone.
    const Vek3Enum::RaceStatus was = race.isNewRace();
    race.setIsNewRace(Vek3Enum::RaceStatus(status));
    {
        // Before applyConfiguration: what the constructor took.
        PrgSwimming probe(&race);
        QCOMPARE(int(probe.configuration), configuration);
    }
    race.setIsNewRace(was);
}

void TestSwimmingRaces::settingsRoundTripThroughTheRaceParameters()
{
    RaceTest::OpenRace open(QStringLiteral("SW_A2"));
    RunningRace &race = *open.race();
    PrgSwimming &program = *race.prgSwimming;
    program.poolLength = 50;
    program.writeIsLaneNumberFrom0(true);
    program.writeIsUsingBibNumbers(true);
    program.deltaManual = 7;
    program.timeFalseStartAnte = 800;
    program.setSpecialLength(3, 333);
    program.setIsStaticRankingOnDisplayboard(true);
    race.saveRaceParameters(QString());

    // Every setting gets a value unlike its first one, so a load that restored nothing would show:
    // poolLength would stay 25, not 50.
    program.poolLength = 25;
    program.writeIsLaneNumberFrom0(false);
    program.writeIsUsingBibNumbers(false);
    program.deltaManual = 0;
    program.timeFalseStartAnte = 1000;
    program.setSpecialLength(3, 0);
    program.setIsStaticRankingOnDisplayboard(false);
    race.loadRaceParameters(QString());

    QCOMPARE(program.poolLength, 50u);
    QVERIFY(program.isLaneNumberFrom0);
    QVERIFY(program.isUsingBibNumbers);
    QCOMPARE(program.deltaManual, qint64(7));
    QCOMPARE(qint64(program.timeFalseStartAnte), qint64(800));
    QCOMPARE(program.getSpecialLength(3), 333u);
    QVERIFY(program.isStaticRankingOnDisplayboard());
    // Nothing above writes totalSides: the two sides come with the SW_A2 race and must still be
    // there after the load.
    QCOMPARE(uint(program.totalSides), 2u);
}

template struct DravoTest::Registration<TestSwimmingRaces>;

#include "tst_swimmingraces.moc"
