// The run rule of the show-jumping settings over a race's run definitions,
// the time penalty, table C and the saving and loading of a run's settings.

#include "testmain.h"

#include "jumpingrace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

#include <thread>

using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

// Checks how a run number is resolved to settings: to the program's own properties when the run is
// 0, is current or has no definition, and otherwise to that run's stored definition. Numbers from
// 100 up stand for second phases, so 100 belongs to run 1 and 101 to run 2. The tests write
// definitions through runs(), choose the current run and then ask the program for a value, a
// penalty or table flags. Loading goes the other way: it copies a definition into the properties
// and creates it first if there is none.
class TestShowJumpingRunSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    // Qt Test calls init and cleanup around each data row too, so definitions and properties
    // written for one row are gone before the next.
    void init() { m_race = std::make_unique<JumpingRace>(); }
    void cleanup() { m_race.reset(); }
    void cleanupTestCase() { m_shared.reset(); }

    void runRule_data();
    void runRule();
    void timePenalty_data();
    void timePenalty();
    void secondPhaseUsesItsOwnSettings();
    void tableFlags_data();
    void tableFlags();
    void previousRunsOnlyForOnePhase();
    void loadingARunWithoutDefinitionCreatesItsKeys();
    void loadingWritesTheSettingsOnTheProgramsThread();

private:
    // The reference is valid from init to cleanup; a copy of it must not outlive the test.
    PrgShowJumping &program() { return m_race->program(); }
    // Declared before m_race because members are destroyed in reverse order: a race still alive
    // would go before the application it runs in.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

void TestShowJumpingRunSettings::runRule_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<qint64>("maxTime");
    // The current run is 2; run 1 and run 3 have definitions of their own.
    QTest::newRow("run 0") << 0 << qint64(60);
    QTest::newRow("current") << 2 << qint64(60);
    // 101 is reduced to run 2 before it is compared with the current run, so it gets the property
    // as well.
    QTest::newRow("current, second phase") << 101 << qint64(60);
    QTest::newRow("other run") << 3 << qint64(30);
    QTest::newRow("100 reads run 1") << 100 << qint64(70);
    // A missing definition falls back to the program's 60, not to zero.
    QTest::newRow("run without definition") << 5 << qint64(60);
}

void TestShowJumpingRunSettings::runRule()
{
    QFETCH(int, run);
    QFETCH(qint64, maxTime);
    m_race->race().setCurrentRun(2);
    m_race->runs().setTMax(1, 70);
    // A decoy: run 2 is current, so the property's 60 has to win over the 99 in its definition.
    m_race->runs().setTMax(2, 99);
    m_race->runs().setTMax(3, 30);
    program().maxTime = 60;
    QCOMPARE(program().getMaxTimeOfRun(run), maxTime);
}

void TestShowJumpingRunSettings::timePenalty_data()
{
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<bool>("subtract");
    QTest::addColumn<double>("penalty");
    // 61.2 s written as 3060000 ticks makes 50000 ticks a second, so the maximum is 3000000 ticks.
    const qint64 max = 60 * SECOND;
    // 60000 ticks over the maximum are 1.2 steps of one second, rounded up to 2 and multiplied by
    // the coefficient 1.0.
    QTest::newRow("61.2 s: two started seconds") << qint64(3060000) << SECOND << false << 2.0;
    QTest::newRow("at the maximum") << max << SECOND << false << 0.0;
    // Rounding up begins with the first tick: 1 of 50000 ticks already costs the whole point,
    // while the row above shows that the exact maximum is free.
    QTest::newRow("one tick over") << max + 1 << SECOND << false << 1.0;
    QTest::newRow("below") << max - SECOND << SECOND << false << 0.0;
    QTest::newRow("subtracted") << qint64(3060000) << SECOND << true << -2.0;
    // A step of zero cannot serve as a divisor, so it has to give no penalty even ten seconds over
    // the maximum.
    QTest::newRow("no step") << max + 10 * SECOND << qint64(0) << false << 0.0;
}

void TestShowJumpingRunSettings::timePenalty()
{
    QFETCH(qint64, ticks);
    QFETCH(qint64, step);
    QFETCH(bool, subtract);
    QFETCH(double, penalty);
    program().maxTime = 60;
    program().coeffMaxTime = 1.0;
    program().secondsForPoint = step;
    program().isSubtractPenaltyIfMaxTime = subtract;
    QCOMPARE(program().calcTimePenalty(ticks, 1), penalty);
}

// Run 100 is the second phase of run 1: its maximum time, coefficient and
// step, read from run 1's definition when run 1 is not current.
void TestShowJumpingRunSettings::secondPhaseUsesItsOwnSettings()
{
    m_race->race().setCurrentRun(2);
    // Decoys for run 2, the current run. If either 10 were read for run 1 or its second phase, 41
    // s would count as 31 s over.
    program().maxTime2 = 10;
    program().maxTime = 10;
    m_race->runs().setTMax(1, 60);
    m_race->runs().setTMax2(1, 40);
    m_race->runs().setCoeff2(1, 3.0);
    m_race->runs().setSecondsForPoint2(1, 2 * SECOND);
    // 41 s: one started step of two seconds, three points.
    QCOMPARE(program().calcTimePenalty(41 * SECOND, 100), 3.0);
    // The same time in the first phase is measured against run 1's 60 s and stays below it.
    QCOMPARE(program().calcTimePenalty(41 * SECOND, 1), 0.0);
    // No maximum time: no penalty.
    program().maxTime = 0;
    QCOMPARE(program().calcTimePenalty(41 * SECOND, 2), 0.0);
}

void TestShowJumpingRunSettings::tableFlags_data()
{
    QTest::addColumn<int>("concourse");
    QTest::addColumn<int>("phaseRank");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("table2");
    QTest::addColumn<int>("flags");
    // The flags are 4 when the table that decides is exactly "C", otherwise 2. Here the lower-case
    // "c" does not match, and the second table's "C" is not looked at for one phase.
    QTest::newRow("one phase, c") << 0 << 0 << "c" << "C" << 2;
    QTest::newRow("one phase, C") << 0 << 0 << "C" << "A" << 4;
    // With two phases the second table decides, so "A" then "C" gives 4 and the reverse order in
    // the next row gives 2.
    QTest::newRow("two phases, second C") << 2 << 0 << "A" << "C" << 4;
    QTest::newRow("two phases, first C only") << 2 << 0 << "C" << "A" << 2;
    // Ranking on phase 1 moves the decision back to the first table.
    QTest::newRow("ranked on phase 1, first C") << 1 << 2 << "C" << "A" << 4;
    QTest::newRow("points race, second C") << 4 << 0 << "A" << "C" << 2;
}

void TestShowJumpingRunSettings::tableFlags()
{
    QFETCH(int, concourse);
    QFETCH(int, phaseRank);
    QFETCH(QString, table);
    QFETCH(QString, table2);
    QFETCH(int, flags);
    // Read through run 3's definition; the phase-rank type is the program's.
    m_race->race().setCurrentRun(1);
    program().phaseRankType = phaseRank;
    m_race->runs().setConcourse(3, concourse);
    m_race->runs().setTableFISE(3, table);
    m_race->runs().setTableFISE2(3, table2);
    QCOMPARE(program().getTableFlagsOfRun(3), flags);
    // The same values now go into the properties, since run 0 reads those and not run 3's
    // definition; both paths must agree.
    program().concourseType = concourse;
    program().tableFISE = table;
    program().tableFISE2 = table2;
    QCOMPARE(program().getTableFlagsOfRun(0), flags);
}

void TestShowJumpingRunSettings::previousRunsOnlyForOnePhase()
{
    m_race->race().setCurrentRun(1);
    m_race->runs().setConcourse(3, SJEnum::TWO_PHASES_CONS);
    m_race->runs().setAddPreviousRuns(3, SJEnum::ADD_TIME_AND_PENALTY_AT_END);
    m_race->runs().setConcourse(4, SJEnum::ONE_PHASE);
    m_race->runs().setAddPreviousRuns(4, SJEnum::ADD_TIME_AND_PENALTY_AT_END);
    // The stored value is held back for two phases: run 3 answers 0, although its definition holds
    // the same setting as run 4's.
    QCOMPARE(program().getAddPreviousRunsOfRun(3), 0);
    QCOMPARE(program().getAddPreviousRunsOfRun(4), int(SJEnum::ADD_TIME_AND_PENALTY_AT_END));
    // The first phase's equal-penalty rule counts only for two phases.
    m_race->runs().setIsEqualPenaltyEqualRankFirstPhase(3, true);
    m_race->runs().setIsEqualPenaltyEqualRankFirstPhase(4, true);
    QVERIFY(program().getIsEqualPenaltyEqualRankFirstPhaseOfRun(3));
    QVERIFY(!program().getIsEqualPenaltyEqualRankFirstPhaseOfRun(4));
}

void TestShowJumpingRunSettings::loadingARunWithoutDefinitionCreatesItsKeys()
{
    program().maxTime = 77;
    program().tableFISE2 = QStringLiteral("C");
    program().concourseType = SJEnum::BARRAGE;
    QVERIFY(!m_race->runs().getByRun(7));
    QSignalSpy refreshed(&program(), &PrgShowJumping::refreshSettings);
    // 106 is the second phase of run 7, so the definition must be created under 7, not under 106.
    program().loadRunSettings(106);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(program().maxTime, qint64(77));
    const auto definition = m_race->runs().getByRun(7);
    QVERIFY(definition);
    // With no extra text this gives an empty object, so the key checks below fail by name instead
    // of crashing.
    const QJsonObject extra = QJsonDocument::fromJson(definition->getExtra().value_or(QString()).toUtf8()).object();
    const QStringList keys = {"Concourse", "StartTime", "StartTime2", "TMax", "TMax2", "TLim", "TLim2",
                              "Coeff", "Coeff2", "TableFISE", "TableFISE2", "SecondsForPoint",
                              "SecondsForPoint2", "PhaseRankType", "AddPenaltyTableC",
                              "IsSubtractPenaltyIfMaxTime", "IsEqualPenaltyEqualRank",
                              "IsEqualPenaltyEqualRankFirstPhase", "IsAddTimeCorrectionAtEnd", "OptimalTime",
                              "AddPreviousRuns"};
    for (const QString &key : keys)
        QVERIFY2(extra.contains(key), qPrintable(key));
    // The new definition takes the properties as they were before loading, which is why 77 is
    // found both here and in the program.
    QCOMPARE(m_race->runs().getTMax(7, 0), qint64(77));
    QCOMPARE(m_race->runs().getTableFISE2(7, QString()), QStringLiteral("C"));
    QCOMPARE(m_race->runs().getConcourse(7, 0), int(SJEnum::BARRAGE));

    // Another run's definition replaces the properties.
    m_race->runs().setTMax(8, 33);
    program().loadRunSettings(8);
    QCOMPARE(program().maxTime, qint64(33));
}

// QML reads the properties on the program's thread: a worker's load runs
// there.
void TestShowJumpingRunSettings::loadingWritesTheSettingsOnTheProgramsThread()
{
    m_race->runs().setTMax(4, 44);
    QThread *written = nullptr;
    // A direct connection runs the lambda in the emitting thread. An automatic one would run it in
    // this object's thread and hide where the signal came from.
    connect(&program(), &PrgShowJumping::refreshSettings, this, [&] { written = QThread::currentThread(); },
            Qt::DirectConnection);
    bool done = false;
    std::thread worker([&] {
        program().loadRunSettings(4);
        done = true;
    });
    // Waiting here keeps this thread's event loop turning, so a load handed over by the worker can
    // be carried out. join() handles no events and therefore comes after.
    QTRY_VERIFY(done);
    worker.join();
    QCOMPARE(written, program().thread());
    QCOMPARE(program().maxTime, qint64(44));
}

// Nothing else here creates or runs the class; this instantiation hands it to the test harness.
template struct DravoTest::Registration<TestShowJumpingRunSettings>;

#include "tst_showjumpingrunsettings.moc"
