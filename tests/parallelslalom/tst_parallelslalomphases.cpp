// The parallel slalom's runs and knockout phases: the phase names and
// brackets, the gap rule, the repair of a run outside every bracket and the
// run change, which reaches the worker on the worker's own thread.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

// One race stays open for the whole class, while init gives each test a fresh worker and the same
// starting settings. The worker is never started as a thread; calls meant for it are carried out
// on the test's own thread while a DRAVO_TRY macro waits.
class TestParallelSlalomPhases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PS_SN")); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_open.reset(); }

    void phaseNames();
    void gapRule_data();
    void gapRule();
    void runOutsideEveryBracketIsRepaired();
    void runChangeReachesTheWorker();
    void runZeroAtRunZeroStillSaves();

private:
    // Valid only between initTestCase and cleanupTestCase, since m_open is empty outside them.
    RunningRace &race() { return *m_open->race(); }
    PrgParallelSlalom &program() { return *race().prgParallelSlalom; }
    // Reads what is stored for this race, not what the program holds in memory, and returns it as
    // text; numbers are therefore compared as strings, such as "3".
    QString stored(const char *key) { return race().loadValue(race().getIdRace(), QLatin1String(key)).toString(); }

    // Declared before m_worker, so that a worker still alive at destruction goes first, ahead of
    // the race whose program it points to.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    // Driven on this thread, without a loop.
    std::unique_ptr<ParallelSlalomThread> m_worker;
};

// Sets the base from which each test departs: phases on, snowboard, divided start, ranking by
// challenges, no best runs and run 0. A test changes only what it is about.
void TestParallelSlalomPhases::init()
{
    m_worker = std::make_unique<ParallelSlalomThread>(&program(), nullptr);
    // The program gets a plain pointer while m_worker keeps the ownership, so cleanup has to take
    // it back.
    program().worker = m_worker.get();
    program().setIsUsePhaseBracket(true);
    program().setConfiguration(PSEnum::CONFIGURAZIONE_SNOWBOARD);
    program().setStartMode(PSEnum::START_SDOPPIATO);
    program().setIsRankingByChallenges(true);
    race().setBestTimeOfRuns(0);
    race().restoreCurrentRun(0);
}

void TestParallelSlalomPhases::cleanup()
{
    // Cleared before the worker is destroyed; the other way round the program would hold a
    // dangling pointer for a moment.
    program().worker = nullptr;
    m_worker.reset();
    program().setIsUsePhaseBracket(false);
}

void TestParallelSlalomPhases::phaseNames()
{
    // A run number in a phase is the phase's base plus the run within it: 163 is base 160 and run
    // 3.
    QCOMPARE(program().getPhaseName(163), QStringLiteral("Sixteenths"));
    QCOMPARE(program().getPhaseName(7), QStringLiteral("Qualifications"));
    // 52 belongs to no phase, so it has no name, whereas 7 above is still named as a qualification
    // run.
    QCOMPARE(program().getPhaseName(52), QString());
    // Run 12 is base 10 plus run 2, so getRun answers 2. The phase before it has the higher base,
    // 20, as the numbers fall towards the finals.
    race().restoreCurrentRun(12);
    QCOMPARE(program().getBaseRun(), 10);
    QCOMPARE(program().getPreviousBaseRun(), 20);
    QCOMPARE(program().getBasePhaseName(), QStringLiteral("Finals"));
    QCOMPARE(program().getPhaseBracket(), 10);
    QCOMPARE(program().getRun(), QStringLiteral("2"));
    race().restoreCurrentRun(161);
    // Nothing but the qualifications comes before base 160, hence 0.
    QCOMPARE(program().getPreviousBaseRun(), 0);
    // Without phases every answer is neutral.
    program().setIsUsePhaseBracket(false);
    QCOMPARE(program().getPhaseName(163), QString());
    QCOMPARE(program().getBaseRun(), 0);
    // With phases off the number is not split, so the whole 161 is shown.
    QCOMPARE(program().getRun(), QStringLiteral("161"));
}

void TestParallelSlalomPhases::gapRule_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<int>("startMode");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<uint>("bestRuns");
    QTest::addColumn<bool>("byChallenges");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("shown");

    const int divided = PSEnum::START_SDOPPIATO;
    const int none = PSEnum::START_NON_PRESENTE;
    const int snowboard = PSEnum::CONFIGURAZIONE_SNOWBOARD;
    const int dragster = PSEnum::CONFIGURAZIONE_DRAGSTER;
    // The starting row for comparison: the row without a start differs from it only in the start
    // mode, and the row without phases only in that switch, yet both show the gap.
    QTest::newRow("phases, qualification run 2") << true << divided << snowboard << 0u << true << 2 << false;
    // The two rows after this one each change one value, the configuration or the best runs, and
    // each change alone hides the gap.
    QTest::newRow("phases, finals run 12") << true << divided << snowboard << 0u << true << 12 << true;
    QTest::newRow("phases, run 12 of a dragster") << true << divided << dragster << 0u << true << 12 << false;
    QTest::newRow("phases, run 12 ranking best runs") << true << divided << snowboard << 1u << true << 12 << false;
    QTest::newRow("phases without a start: run 2") << true << none << snowboard << 0u << true << 2 << true;
    QTest::newRow("no phases, run 2") << false << divided << snowboard << 0u << true << 2 << true;
    QTest::newRow("run 0") << false << divided << snowboard << 0u << true << 0 << false;
    QTest::newRow("not ranked by challenges") << false << divided << snowboard << 0u << false << 2 << false;
}

void TestParallelSlalomPhases::gapRule()
{
    QFETCH(bool, phases);
    QFETCH(int, startMode);
    QFETCH(int, configuration);
    QFETCH(uint, bestRuns);
    QFETCH(bool, byChallenges);
    QFETCH(int, run);
    QFETCH(bool, shown);
    program().setIsUsePhaseBracket(phases);
    program().setStartMode(startMode);
    program().setConfiguration(configuration);
    race().setBestTimeOfRuns(bestRuns);
    program().setIsRankingByChallenges(byChallenges);
    // The run goes in as an argument while the race itself stays at run 0, so the answer must
    // follow the argument and not the current run.
    QCOMPARE(program().isShowGap(run), shown);
    // The boards ask the same.
    QCOMPARE(program().showsGapInRun(run), shown);
}

void TestParallelSlalomPhases::runOutsideEveryBracketIsRepaired()
{
    race().restoreCurrentRun(7);
    // The question itself does the repair: it answers 0 for run 7 and sets the race to run 1. The
    // current run must therefore be read after it.
    QCOMPARE(program().getPhaseBracket(), 0);
    QCOMPARE(race().currentRun(), 1u);
    race().restoreCurrentRun(45);
    // getRun repairs as well, so 45 is already replaced by 1 in the text it returns.
    QCOMPARE(program().getRun(), QStringLiteral("1"));
    QCOMPARE(race().currentRun(), 1u);
}

void TestParallelSlalomPhases::runChangeReachesTheWorker()
{
    // With phases off "3" means run 3 itself, not the third run of a phase.
    program().setIsUsePhaseBracket(false);
    // Gives the worker a pair to lose; with no bibs set, the checks for NO_BIB would prove
    // nothing.
    m_worker->bibNumber1 = 5;
    m_worker->bibNumber2 = 6;
    m_worker->lastBibNumber = 6;
    QSignalSpy bib1(&program(), &PrgParallelSlalom::bibNumber1Changed);
    QSignalSpy gap2(&program(), &PrgParallelSlalom::gap2Changed);

    QVERIFY(program().setRun(QStringLiteral("3")));

    QCOMPARE(race().currentRun(), 3u);
    // The program announces the emptied fields within setRun, so the spies are read without
    // waiting.
    QCOMPARE(bib1.count(), 1);
    QCOMPARE(bib1.first().first().toString(), QString());
    QCOMPARE(gap2.count(), 1);
    // The worker's pair changes on its own thread, then is saved there.
    DRAVO_TRY_COMPARE(m_worker->bibNumber1.load(), ParallelSlalomThread::NO_BIB);
    // Only the first bib is waited for. The worker's call runs on this thread and has finished by
    // the time the retry looks again, so the rest can be compared at once.
    QCOMPARE(m_worker->bibNumber2.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(m_worker->lastBibNumber.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(m_worker->run1.load(), 3);
    QCOMPARE(m_worker->run2.load(), 3);
    QCOMPARE(stored("CurrentRun1"), QStringLiteral("3"));
    // An empty track is stored as the number behind NO_BIB, not as a blank.
    QCOMPARE(stored("CurrentBibNumber1"), QStringLiteral("64999"));
    // A run that is no whole number, or beyond a phase's three: refused.
    QVERIFY(!program().setRun(QStringLiteral("x")));
    program().setIsUsePhaseBracket(true);
    // The same kind of text that passed above is refused here, because with phases on it counts as
    // a run within the phase.
    QVERIFY(!program().setRun(QStringLiteral("4")));
    // Without a worker nothing changes.
    program().worker = nullptr;
    QVERIFY(!program().setRun(QStringLiteral("1")));
}

// init has left the race at run 0, so asking for 0 is no change: the bib stays and no signal is
// sent, but the pair is still written.
void TestParallelSlalomPhases::runZeroAtRunZeroStillSaves()
{
    m_worker->bibNumber1 = 8;
    QSignalSpy bib1(&program(), &PrgParallelSlalom::bibNumber1Changed);
    // Stores a bib other than the worker's 8, so that finding 8 later proves a save took place.
    QVERIFY(race().saveValue(QStringLiteral("CurrentBibNumber1"), QStringLiteral("1")));

    QVERIFY(program().setRun(QStringLiteral("0")));

    QCOMPARE(race().currentRun(), 0u);
    QCOMPARE(bib1.count(), 0);
    DRAVO_TRY_COMPARE(stored("CurrentBibNumber1"), QStringLiteral("8"));
    QCOMPARE(m_worker->bibNumber1.load(), 8);
}

template struct DravoTest::Registration<TestParallelSlalomPhases>;

#include "tst_parallelslalomphases.moc"
