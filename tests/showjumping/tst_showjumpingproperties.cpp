// The show-jumping program's properties as QML and the race parameters see
// them: their order, their race keys, the setters that save and signal.

#include "testmain.h"

#include "jumpingrace.h"

#include "models/rankingslistmodelex.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

class TestShowJumpingProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init() { m_race = std::make_unique<JumpingRace>(); }
    void cleanup()
    {
        m_race->app().setVersionType(Vek3Enum::STANDARD_VERSION);
        m_race.reset();
    }
    void cleanupTestCase() { m_shared.reset(); }

    void metaObjectOrder();
    void keysRoundTrip();
    void radioDelayOnlyForVersionOne();
    void availablePenaltySavesOnceOnChange();
    void writesFromQmlSignalOnlyWhereNamed();
    void rankingSettingsReachTheRankings();

private:
    PrgShowJumping &program() { return m_race->program(); }
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

void TestShowJumpingProperties::metaObjectOrder()
{
    const QMetaObject &meta = PrgShowJumping::staticMetaObject;
    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QLatin1String(meta.property(i).name());
    const QStringList expected = {
        "isBreakLineAfterEvent", "phaseRankType", "concourseType", "tableFISE", "tableFISE2", "startTime",
        "startTime2", "maxTime", "timeLimit", "maxTime2", "timeLimit2", "coeffMaxTime", "coeffMaxTime2",
        "typeOfStop", "typeOfStop1", "typeOfStart2", "isTakeDelayAfterCountdown", "isDeletedAfterPhase1",
        "isNoWaitCountdown", "addPreviousRuns", "isTakeDisqualified", "isSubtractPenaltyIfMaxTime",
        "isTakePointForPhase2", "isEqualPenaltyEqualRank", "isEqualPenaltyEqualRankFirstPhase", "isClockAdvise",
        "maxNumberInRank", "isShowPenaltyOnDisplayboard", "secondsForPoint", "secondsForPoint2",
        "isAddTimeCorrectionAtEnd", "isShowCountdownOnDisplayboard", "addPenaltyTableC", "isPenaltyFromRezidive",
        "isNewRaceAfterStop", "availablePenalty1", "availablePenalty2", "availablePenalty3",
        "availableTimeCorrection1", "availableTimeCorrection2", "availableTimeCorrection3", "rightMenuMode",
        "optimalTime", "delayRadioBEvent"};
    QCOMPARE(properties, expected);

    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QLatin1String(meta.method(i).name());
    const QStringList signalsFirst = {"bibNumberChanged", "runChanged", "timeChanged", "timeVisibleChanged",
                                      "phaseChanged", "penaltyChanged", "timeCorrectionChanged",
                                      "setPenaltyChanged", "runnerStatusChanged", "maxTimeChanged", "rankChanged",
                                      "timerGaugeChanged", "statusChanged", "closing", "uiStatusChanged",
                                      "uiStatusRefresh"};
    QCOMPARE(methods.mid(0, signalsFirst.size()), signalsFirst);
    const QStringList invokables = {"onSetQuit", "onQuitFromSettings", "onQmlDestroyed",
                                    "onLineStatusStartLockedHandle", "onLineStatusLapLockedHandle",
                                    "onLineStatusStopLockedHandle", "onLineStatusAuxLockedHandle",
                                    "onAllLineStatusLockedHandle", "onTableViewEventChanged", "onHandleBDispKey",
                                    "onHandleLampKey", "init", "getAllTrialsList", "printAllData", "sendAllData",
                                    "checkQuit", "isCurrentBeyondTimeLimit", "isCurrentOutOfPhase1", "getPhase",
                                    "isTwoPhases", "saveRunSettings", "setForerunner", "existsRunData",
                                    "resendRunData", "reprintRunData"};
    QStringList shown;
    for (const QString &name : methods)
        if (invokables.contains(name) && !shown.contains(name))
            shown << name;
    QCOMPARE(shown, invokables);
}

void TestShowJumpingProperties::keysRoundTrip()
{
    program().maxTime = 75;
    program().tableFISE2 = QStringLiteral("C");
    program().coeffMaxTime2 = 2.5;
    program().concourseType = SJEnum::TWO_PHASES_SEP;
    program().isPenaltyFromRezidive = true;
    program().secondsForPoint2 = 4 * SECOND;
    QVERIFY(m_race->race().saveRaceParameters());
    // The current run's definition takes the saved settings.
    QCOMPARE(m_race->runs().getTMax(int(m_race->race().currentRun()), 0), qint64(75));
    program().maxTime = 1;
    program().tableFISE2 = QStringLiteral("A");
    program().coeffMaxTime2 = 1.0;
    program().concourseType = SJEnum::ONE_PHASE;
    program().isPenaltyFromRezidive = false;
    program().secondsForPoint2 = SECOND;
    QSignalSpy refreshed(&program(), &PrgShowJumping::refreshSettings);
    QVERIFY(m_race->race().loadRaceParameters());
    QCOMPARE(program().maxTime, qint64(75));
    QCOMPARE(program().tableFISE2, QStringLiteral("C"));
    QCOMPARE(program().coeffMaxTime2, 2.5);
    QCOMPARE(program().concourseType, int(SJEnum::TWO_PHASES_SEP));
    QVERIFY(program().isPenaltyFromRezidive);
    QCOMPARE(program().secondsForPoint2, 4 * SECOND);
    QCOMPARE(refreshed.count(), 1);
}

void TestShowJumpingProperties::radioDelayOnlyForVersionOne()
{
    m_race->app().setVersionType(Vek3Enum::SORVIK_VERSION);
    program().delayRadioBEvent = 777;
    QVERIFY(m_race->race().saveRaceParameters());
    m_race->app().setVersionType(Vek3Enum::STANDARD_VERSION);
    program().delayRadioBEvent = 5;
    QVERIFY(m_race->race().loadRaceParameters());
    QCOMPARE(program().delayRadioBEvent, qint64(5));
    m_race->app().setVersionType(Vek3Enum::SORVIK_VERSION);
    QVERIFY(m_race->race().loadRaceParameters());
    QCOMPARE(program().delayRadioBEvent, qint64(777));
}

void TestShowJumpingProperties::availablePenaltySavesOnceOnChange()
{
    QSignalSpy changed(&program(), &PrgShowJumping::availablePenalty2Changed);
    // The default is 4.0: a relative difference of 10^-12 is no change.
    QVERIFY(program().setProperty("availablePenalty2", 4.0000000000001));
    QCOMPARE(changed.count(), 0);
    QVERIFY(program().setProperty("availablePenalty2", 6.5));
    QVERIFY(program().setProperty("availablePenalty2", 6.5));
    QCOMPARE(changed.count(), 1);
    RunningRace &race = m_race->race();
    QCOMPARE(race.loadValue(race.getIdRace(), QStringLiteral("AvailablePenalty2")).toString(), QStringLiteral("6.5"));

    QSignalSpy corrected(&program(), &PrgShowJumping::availableTimeCorrection3Changed);
    QVERIFY(program().setProperty("availableTimeCorrection3", 9));
    QVERIFY(program().setProperty("availableTimeCorrection3", 9));
    QCOMPARE(corrected.count(), 1);
    QCOMPARE(race.loadValue(race.getIdRace(), QStringLiteral("AvailableTimeCorrection3")).toString(),
             QStringLiteral("9"));
}

void TestShowJumpingProperties::writesFromQmlSignalOnlyWhereNamed()
{
    QSignalSpy concourse(&program(), &PrgShowJumping::concourseTypeChanged);
    QVERIFY(program().setProperty("concourseType", int(SJEnum::BARRAGE)));
    QVERIFY(program().setProperty("concourseType", int(SJEnum::BARRAGE)));
    QCOMPARE(concourse.count(), 1);
    QCOMPARE(program().concourseType, int(SJEnum::BARRAGE));
    const QMetaObject &meta = PrgShowJumping::staticMetaObject;
    QVERIFY(!meta.property(meta.indexOfProperty("tableFISE")).hasNotifySignal());
    QVERIFY(program().setProperty("tableFISE", QStringLiteral("C")));
    QCOMPARE(program().tableFISE, QStringLiteral("C"));
    QSignalSpy stop(&program(), &PrgShowJumping::typeOfStopChanged);
    QVERIFY(program().setProperty("typeOfStop", 2u));
    QVERIFY(program().setProperty("typeOfStop", 2u));
    QCOMPARE(stop.count(), 1);
}

// The two ranking settings written from QML, and as loaded when the worker
// comes.
void TestShowJumpingProperties::rankingSettingsReachTheRankings()
{
    RunningRace &race = m_race->race();
    RankingsListModelEx *rankings = race.rankingModel;
    QVERIFY(rankings);
    QVERIFY(program().setProperty("isSubtractPenaltyIfMaxTime", true));
    QCOMPARE(race.rankingPenaltyFlag.load(), false);
    QVERIFY(program().setProperty("isSubtractPenaltyIfMaxTime", false));
    QCOMPARE(race.rankingPenaltyFlag.load(), true);
    QVERIFY(program().setProperty("maxNumberInRank", 20u));
    QCOMPARE(rankings->maxRankingRows.load(), 20u);
    QVERIFY(program().setProperty("maxNumberInRank", 0u));
    QCOMPARE(rankings->maxRankingRows.load(), 0u);

    program().isSubtractPenaltyIfMaxTime = true;
    program().maxNumberInRank = 8;
    m_race->detached();
    QCOMPARE(race.rankingPenaltyFlag.load(), false);
    QCOMPARE(rankings->maxRankingRows.load(), 8u);
}

template struct DravoTest::Registration<TestShowJumpingProperties>;

#include "tst_showjumpingproperties.moc"
