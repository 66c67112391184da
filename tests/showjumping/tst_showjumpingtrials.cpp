// The show-jumping page's trial list over a race's stored events.

#include "testmain.h"

#include "jumpingrace.h"

#include "race/datetime.h"

#include "models/eventflagbits.h"

#include <QTimer>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace ShowJumpingTest;

namespace {

// Builds the trial list from stored starts and stops and checks its rows, their order and the
// fields a page would show. init() stores the same riders for each test; a test then asks for one
// run or for all of them, where 0 means all. Each row is a map, and trialKeys shortens the rows to
// bib, run and phase so that a whole list can be compared as one text. The last test depends on
// the list processing events while it is being built.
constexpr qint64 T0 = 3600 * SECOND;
constexpr qint64 START = START_BIT_FLAG | OWNER_FLAG;
constexpr qint64 STOP = STOP_BIT_FLAG | OWNER_FLAG;

// Keeps the order of the list, so a comparison also fails on swapped or doubled rows. Bib 4's row
// becomes "4/2/2".
QString trialKeys(const QVariantList &trials)
{
    QStringList keys;
    for (const QVariant &trial : trials) {
        const QVariantMap map = trial.toMap();
        keys << QStringLiteral("%1/%2/%3")
                    .arg(map.value(QStringLiteral("BibNumber")).toInt())
                    .arg(map.value(QStringLiteral("Run")).toInt())
                    .arg(map.value(QStringLiteral("Phase")).toString());
    }
    return keys.join(QLatin1Char(' '));
}

} // namespace

class TestShowJumpingTrials : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup() { m_race.reset(); }
    void cleanupTestCase() { m_shared.reset(); }

    void listsEachRiderAndRunOnce_data();
    void listsEachRiderAndRunOnce();
    void timedAgainShowsTheLaterStop();
    void overTheTimeLimit();
    void aCallMadeWhileBuildingLeavesTheListAlone();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

// Run 1, one phase: bib 3 timed twice, bib 5 once. Run 2, two phases:
// bib 4 in both.
void TestShowJumpingTrials::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_race->race().setCurrentRun(1);
    // Run 2 is not current, so its two phases have to come from its definition.
    m_race->runs().setConcourse(2, SJEnum::TWO_PHASES_SEP);
    m_race->stored(3, 1, 0, T0, START, 0.0);
    m_race->stored(3, 1, 65535, T0 + 50 * SECOND, STOP);
    m_race->stored(5, 1, 0, T0 + 100 * SECOND, START, 4.0);
    m_race->stored(5, 1, 65535, T0 + 155 * SECOND, STOP);
    // Stored after bib 5's stop although its time is earlier: 56 s after the start, replacing the
    // 50 s above.
    m_race->stored(3, 1, 65535, T0 + 56 * SECOND, STOP);
    m_race->stored(4, 2, 0, T0 + 200 * SECOND, START, 0.0);
    m_race->stored(4, 2, 65535, T0 + 240 * SECOND, STOP);
    // Run 101 is the second phase of run 2, so both of bib 4's phases belong to one row.
    m_race->stored(4, 101, 0, T0 + 300 * SECOND, START, 0.0);
    m_race->stored(4, 101, 65535, T0 + 330 * SECOND, STOP);
}

void TestShowJumpingTrials::listsEachRiderAndRunOnce_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("trials");
    // The rows follow the order of storing, newest first. Bib 3 stands before bib 5 because its
    // second stop was stored later, although bib 5 stopped later in time.
    QTest::newRow("all runs") << 0 << "4/2/2 3/1/One 5/1/One";
    QTest::newRow("run 101 is run 2") << 101 << "4/2/2";
    QTest::newRow("run 1") << 1 << "3/1/One 5/1/One";
    QTest::newRow("no trial") << 7 << "";
}

void TestShowJumpingTrials::listsEachRiderAndRunOnce()
{
    QFETCH(int, run);
    QFETCH(QString, trials);
    QCOMPARE(trialKeys(m_race->program().getAllTrialsList(run)), trials);
}

void TestShowJumpingTrials::timedAgainShowsTheLaterStop()
{
    const QVariantList trials = m_race->program().getAllTrialsList(1);
    QCOMPARE(trials.size(), 2);
    const QVariantMap again = trials.at(0).toMap();
    const RunningRace &race = m_race->race();
    // The expected text is made with the race's own precision, so the check holds for other
    // precisions too.
    QCOMPARE(again.value(QStringLiteral("TotalTime")).toString(),
             DateTime::displayTime(56 * SECOND, race.timePrecision() | 0x2060, race.isOnlySeconds()));
    // A one-phase run leaves the first phase's time empty.
    QCOMPARE(again.value(QStringLiteral("TimeFirstPhase")).toString(), QString());
    QCOMPARE(again.value(QStringLiteral("MaxTime")).toLongLong(), m_race->program().maxTime);
    // Bib 5: 55 s, no time penalty under 60 s, the penalty set on its start.
    const QVariantMap five = trials.at(1).toMap();
    QVERIFY(!five.value(QStringLiteral("SetPenalty")).toString().isEmpty());
    QVERIFY(!five.value(QStringLiteral("IsMaxTime")).toBool());

    // The second phase shows the first phase's time.
    const QVariantMap second = m_race->program().getAllTrialsList(2).at(0).toMap();
    // Bib 4's first phase took 240 - 200 = 40 s. The field holds the text without padding, hence
    // the trimmed comparison.
    QCOMPARE(second.value(QStringLiteral("TimeFirstPhase")).toString(),
             DateTime::displayTime(40 * SECOND, race.timePrecision() | 0x2060, race.isOnlySeconds()).trimmed());
}

void TestShowJumpingTrials::overTheTimeLimit()
{
    // Both events carry the limit bit; the 130 s between them are not what this test asks about.
    m_race->stored(6, 1, 0, T0 + 400 * SECOND, START | QPISTA_R | TIME_LIMIT_EXCEEDED, 0.0);
    m_race->stored(6, 1, 65535, T0 + 530 * SECOND, STOP | QPISTA_R | TIME_LIMIT_EXCEEDED);
    // Stored last, so bib 6 heads the list.
    const QVariantMap six = m_race->program().getAllTrialsList(1).at(0).toMap();
    QCOMPARE(six.value(QStringLiteral("BibNumber")).toInt(), 6);
    QVERIFY(six.value(QStringLiteral("IsTimeLimit")).toBool());
    // Over the limit, the row does not also report the maximum time.
    QVERIFY(!six.value(QStringLiteral("IsMaxTime")).toBool());
}

// The list processes events between its rows: a call made meanwhile builds
// its own list and the first one still lists every trial once.
void TestShowJumpingTrials::aCallMadeWhileBuildingLeavesTheListAlone()
{
    QVariantList inner;
    // A zero timer fires the next time events are processed, which here happens inside the outer
    // call. If that call processed none, inner would still be empty when compared.
    QTimer::singleShot(0, this, [&] { inner = m_race->program().getAllTrialsList(1); });
    const QVariantList outer = m_race->program().getAllTrialsList(0);
    QCOMPARE(trialKeys(inner), QStringLiteral("3/1/One 5/1/One"));
    QCOMPARE(trialKeys(outer), QStringLiteral("4/2/2 3/1/One 5/1/One"));
}

template struct DravoTest::Registration<TestShowJumpingTrials>;

#include "tst_showjumpingtrials.moc"
