// The training-light race's configuration: what a new "TL_TR" or "TL_RA"
// race applies and saves, what a reopened race loads back, and the confirm
// times kept as 32 bits.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "entities/race.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

// Each test opens its own race on one shared application, which is made before the first test and
// released after the last. The race comes from its configuration code, so presets and stored
// parameters are checked as a newly opened or reloaded race has them.
class TestTrainingConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void newRaceAppliesItsConfiguration_data();
    void newRaceAppliesItsConfiguration();
    void holdOffsAreResetForRacesOnly();
    void reopenedRaceLoadsItsConfirmTimes_data();
    void reopenedRaceLoadsItsConfirmTimes();
    void confirmTimesKeepTheirLow32Bits();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// One row per configuration code. The expected values differ in each column, so a race set up with
// the other configuration's presets fails.
void TestTrainingConfiguration::newRaceAppliesItsConfiguration_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("rankingSubType");
    QTest::addColumn<bool>("lockedPopup");
    QTest::addColumn<bool>("stopAfterFirstArrival");

    QTest::newRow("training") << "TL_TR" << int(TLEnum::TRAINING) << int(Vek3Enum::SHOW_MANCHE)
                              << int(Vek3Enum::RANK_SUB_TYPE_ALL_TIMES) << true << false;
    QTest::newRow("race") << "TL_RA" << int(TLEnum::RACE) << int(Vek3Enum::SHOW_TOTAL)
                          << int(Vek3Enum::RANK_SUB_TYPE_TOTAL) << false << true;
}

void TestTrainingConfiguration::newRaceAppliesItsConfiguration()
{
    QFETCH(QString, code);
    QFETCH(int, configuration);
    QFETCH(int, displayMode);
    QFETCH(int, rankingSubType);
    QFETCH(bool, lockedPopup);
    QFETCH(bool, stopAfterFirstArrival);

    RaceTest::OpenRace open(code);
    RunningRace &race = *open.race();
    PrgTrainingLight *program = race.prgTrainingLight;
    QVERIFY(program);
    // The page must see the race's own program object, so the pointers are compared.
    QCOMPARE(open.contextObject("prgTrainingLight"), program);
    // The race's code chose the configuration; this test calls neither configTraining() nor
    // configRace().
    QCOMPARE(program->configuration.load(), configuration);

    // Hundredths, cut off.
    QCOMPARE(race.timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
    // At 50000 ticks a second a hundredth is 500 ticks; the threshold 0 means that no part of a
    // step rounds up.
    QCOMPARE(race.timePrecisionStep(), qint64(500));
    QCOMPARE(race.timeRoundingThreshold(), qint64(0));
    QCOMPARE(int(race.displayMode()), displayMode);
    QCOMPARE(int(race.rankingSubTypeTime()), rankingSubType);
    QCOMPARE(race.isDisplayEventLockedWithPopup(), lockedPopup);
    QVERIFY(!race.isGapEnabled());
    QVERIFY(!race.isCronoCut());
    QVERIFY(race.isMultibase());
    QVERIFY(!program->isPrintAllNetTimesAtStop);
    QVERIFY(!race.printer->isPrintCrono);

    // The four lines, each on its one channel.
    QCOMPARE(race.lineStatusStart.get(), (QMap<int, bool>{{Vek3Enum::QSTART, true}}));
    QCOMPARE(race.lineStatusLap.get(), (QMap<int, bool>{{1, true}}));
    QCOMPARE(race.lineStatusStop.get(), (QMap<int, bool>{{Vek3Enum::QSTOP, true}}));
    QCOMPARE(race.lineStatusAux.get(), (QMap<int, bool>{{2, true}}));

    // Serial outputs: speeds, no totals, no skips.
    const Serial &serial = *race.serial;
    QVERIFY(serial.getIsSpeedOnline() && serial.getIsSpeedOffline());
    QVERIFY(!serial.getIsTotalTimeOnline() && !serial.getIsTotalTimeOffline());
    QVERIFY(!serial.getIsSkippedOnline() && !serial.getIsSkippedOffline());

    RunningDisplayboard &board = *race.displayboard.load();
    QCOMPARE(board.readStopPause(), 6u);
    QCOMPARE(board.readLapPause(), 6u);
    QCOMPARE(board.isStopAfterFirstArrival(), stopAfterFirstArrival);

    // A new race saves its parameters: the constructor's confirm times.
    const QVariant id = race.getIdRace();
    // -1 is the fallback for a missing entry, so a value that was not saved cannot pass. The times
    // are ticks: 300000 / 50000 = 6 s for the start, 150000 is 3 s for a lap and 1500000 is 30 s
    // for the stop.
    QCOMPARE(race.loadLongLongValue(id, QStringLiteral("ConfirmTimeStart"), -1), qint64(300000));
    QCOMPARE(race.loadLongLongValue(id, QStringLiteral("ConfirmTimeLap"), -1), qint64(150000));
    QCOMPARE(race.loadLongLongValue(id, QStringLiteral("ConfirmTimeStop"), -1), qint64(1500000));
    QCOMPARE(race.loadLongLongValue(id, QStringLiteral("IsPrintAllNetTimesAtStop"), -1), qint64(0));
}

void TestTrainingConfiguration::holdOffsAreResetForRacesOnly()
{
    RaceTest::OpenRace open(QStringLiteral("TL_TR"));
    RunningRace &race = *open.race();
    PrgTrainingLight &program = *race.prgTrainingLight;
    // 777 is a marker unlike the 10000 that configRace() sets. Training comes first and has to
    // leave it alone; the switch to race then has to overwrite it, so the two calls cannot be
    // swapped.
    race.holdoffTimes.insert(Vek3Enum::QSTOP_LINE, 777);
    program.configTraining();
    QCOMPARE(race.holdoffTimes.value(Vek3Enum::QSTOP_LINE), qint64(777));
    QCOMPARE(program.configuration.load(), int(TLEnum::TRAINING));
    program.configRace();
    QCOMPARE(race.holdoffTimes.value(Vek3Enum::QSTOP_LINE), qint64(10000));
    QCOMPARE(program.configuration.load(), int(TLEnum::RACE));
    // The race configuration also leaves the ranking form on run 1.
    QCOMPARE(race.rankingFormRun(), 1);
}

void TestTrainingConfiguration::reopenedRaceLoadsItsConfirmTimes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("configuration");
    QTest::newRow("training") << "TL_TR" << int(TLEnum::TRAINING);
    QTest::newRow("race") << "TL_RA" << int(TLEnum::RACE);
}

void TestTrainingConfiguration::reopenedRaceLoadsItsConfirmTimes()
{
    QFETCH(QString, code);
    QFETCH(int, configuration);

    RaceTest::OpenRace open(code);
    PrgTrainingLight *program = open.race()->prgTrainingLight;
    // The start and lap times are moved off the constructor's 300000 and 150000, so a reload that
    // applied the presets again would show. The lap time is negative to see its sign survive the
    // save and the load. The stop time is not touched and has to come back as 1500000.
    program->setConfirmTimeStart(123450);
    program->setConfirmTimeLap(-100000);
    program->isShowInfo = true;
    program->isPrintAllNetTimesAtStop = true;
    QVERIFY(open.race()->saveRaceParameters(QString()));

    // loadRace() brings the saved race back, so the race and its program are fetched again instead
    // of using the earlier pointers.
    open.app().loadRace(open.race()->race());
    RunningRace &race = *open.race();
    program = race.prgTrainingLight;
    QVERIFY(program);
    // Recalled: the configuration comes from the race's configuration code,
    // the settings from the race's parameters, not the presets.
    QCOMPARE(program->configuration.load(), configuration);
    QCOMPARE(program->getConfirmTimeStart(), qlonglong(123450));
    QCOMPARE(program->property("confirmTimeLap").toLongLong(), qlonglong(-100000));
    QCOMPARE(program->getConfirmTimeStop(), qlonglong(1500000));
    QVERIFY(program->isShowInfo);
    QVERIFY(program->isPrintAllNetTimesAtStop);
}

void TestTrainingConfiguration::confirmTimesKeepTheirLow32Bits()
{
    RaceTest::OpenRace open(QStringLiteral("TL_TR"));
    RunningRace &race = *open.race();
    // Written as text straight into the race's parameters, past the setters. The load keeps the
    // low 32 bits as a signed number: 5000000000 - 4294967296 = 705032704, and 4294967196 is 100
    // below 4294967296 and so reads as -100.
    QVERIFY(race.saveValue(QStringLiteral("ConfirmTimeStart"), QStringLiteral("5000000000")));
    QVERIFY(race.saveValue(QStringLiteral("ConfirmTimeStop"), QStringLiteral("4294967196")));
    QVERIFY(race.loadRaceParameters(QString()));
    PrgTrainingLight &program = *race.prgTrainingLight;
    QCOMPARE(program.getConfirmTimeStart(), qlonglong(705032704));
    QCOMPARE(program.getConfirmTimeStop(), qlonglong(-100));
    // A write through the property keeps the same 32 bits.
    QVERIFY(program.setProperty("confirmTimeLap", qlonglong(5000000000LL)));
    QCOMPARE(program.getConfirmTimeLap(), qlonglong(705032704));
}

template struct DravoTest::Registration<TestTrainingConfiguration>;

#include "tst_trainingconfiguration.moc"
