// The time-to-beat worker's passes on an open race: the ranking row ahead,
// the row to beat and the leader for the running time of the athlete on
// course, with rows of another ranking group counted but never shown, the
// athlete's own row emptying the state, and the resume from the last
// position while the running time grows. Time stands still on a stepped
// clock; the race's own worker is stopped so the test's passes are the only
// ones.

#include "testmain.h"
#include "waitfor.h"

#include "openrace.h"
#include "racefile.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "intake/timetobeatthread.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

const QDateTime START(QDate(2026, 3, 14), QTime(10, 0));
constexpr int NONE = -1;

// Net times by bib, fastest first; bib 2 ranks in group 1, the others in no
// group.
struct Row
{
    int bib;
    qint64 netTime;
    int group;
};
const Row ROWS[] = {{1, 1000, NONE}, {2, 2000, 1}, {3, 3000, NONE}, {4, 4000, NONE}};

void seedRanking(RunningRace &race)
{
    for (const Row &row : ROWS) {
        DravoTest::RaceFile::exec(
            QStringLiteral("INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, LogicalChannel, "
                           "RankingGroup, RankingFlag, RankingPenalty, RankingNetTime, NetTime, EventTime) VALUES "
                           "(:id, :set, :bib, :run, :channel, :group, 0, 0, :time, :time, :time)"),
            {{QStringLiteral(":id"), DravoTest::RaceFile::newKey()},
             {QStringLiteral(":set"), race.getIdRace()},
             {QStringLiteral(":bib"), row.bib},
             {QStringLiteral(":run"), race.realTimeRankingModel->rankRun()},
             {QStringLiteral(":channel"), int(Vek3Enum::QSTOP)},
             {QStringLiteral(":group"), row.group == NONE ? QVariant(QVariant::LongLong) : QVariant(row.group)},
             {QStringLiteral(":time"), row.netTime}});
    }
}

int bibOf(const Entities::EntityPtr<Entities::Ranking> &row)
{
    return row ? int(row->getBibNumber()) : 0;
}

// The published state: position (0 for none), row ahead, row to beat, leader
// (bibs, 0 for none).
QVector<int> stateOf(RunningRace &race)
{
    QMutexLocker locker(&race.timeToBeatMutex);
    return {race.timeToBeatPosition ? int(*race.timeToBeatPosition) : 0, bibOf(race.timeToBeatItems[0]),
            bibOf(race.timeToBeatItems[1]), bibOf(race.timeToBeatItems[2])};
}

// A race of that configuration with the seeded ranking computed, its own
// time-to-beat worker stopped.
class RankedRace
{
public:
    explicit RankedRace(const QString &idConfiguration)
        : m_clock(START)
    {
        RaceTest::RaceSpec spec;
        spec.idConfiguration = idConfiguration;
        m_open = std::make_unique<RaceTest::OpenRace>(spec);
        RunningRace &running = race();
        Utils::stopThread(&running.timeToBeatThread, true);
        // The opening's calculation (no events: an empty set) ends first.
        if (!DravoTest::waitFor([&] { return running.realTimeRankingModel->isRankingValid(); }))
            qWarning("RankedRace: the opening calculation did not end");
        seedRanking(running);
        running.realTimeRankingModel->refresh();
    }

    bool ranked()
    {
        RankingsListModelEx &model = *race().realTimeRankingModel;
        return DravoTest::waitFor([&] { return model.isRankingValid() && model.rowCount() == int(std::size(ROWS)); });
    }

    RunningRace &race() { return *m_open->race(); }
    SteppedTickClock &clock() { return m_clock; }

    // The athlete on course since runningTime ago.
    void onCourse(int bib, int run, qint64 runningTime)
    {
        race().displayboard.load()->runningTimes.insert(RunningDisplayboard::RUNNING_TIME_ENTRY,
                                                        {bib, run, m_clock.now() - runningTime});
    }

private:
    SteppedTickClock m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

} // namespace

class TestTimeToBeat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void table_data();
    void table();
    void resumesWhileTheTimeGrowsAndRestartsForANewAthlete();
    void showJumpingAcceptsTheSecondPhase();

private:
    std::unique_ptr<RankedRace> m_ranked;
};

void TestTimeToBeat::initTestCase()
{
    m_ranked = std::make_unique<RankedRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_ranked->ranked());
    QVector<int> bibs;
    for (int i = 0; i < m_ranked->race().realTimeRankingModel->rowCount(); ++i) {
        RankingsListModelEx::RankingPtr row;
        QVERIFY(m_ranked->race().realTimeRankingModel->getRankData(i, row));
        bibs << bibOf(row);
    }
    QCOMPARE(bibs, (QVector<int>{1, 2, 3, 4}));
}

void TestTimeToBeat::cleanupTestCase()
{
    m_ranked.reset();
}

void TestTimeToBeat::init()
{
    if (!m_ranked)
        return;
    RunningRace &race = m_ranked->race();
    QMutexLocker locker(&race.timeToBeatMutex);
    race.timeToBeatPosition = boost::none;
    race.timeToBeatItems = {};
}

void TestTimeToBeat::table_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("runOffset");
    QTest::addColumn<qint64>("runningTime");
    QTest::addColumn<int>("group");
    QTest::addColumn<QVector<int>>("state");

    using State = QVector<int>;
    QTest::newRow("below every time") << 9 << 0 << qint64(500) << NONE << State{1, 0, 1, 1};
    QTest::newRow("another group's row is passed over") << 9 << 0 << qint64(1500) << NONE << State{2, 1, 3, 1};
    QTest::newRow("past another group's row") << 9 << 0 << qint64(2500) << NONE << State{3, 1, 3, 1};
    QTest::newRow("a tie counts as beaten") << 9 << 0 << qint64(3000) << NONE << State{4, 3, 4, 1};
    QTest::newRow("above every time") << 9 << 0 << qint64(5000) << NONE << State{5, 4, 0, 1};
    QTest::newRow("seen from the other group") << 9 << 0 << qint64(2500) << 1 << State{3, 2, 0, 2};
    QTest::newRow("nothing of the group beaten") << 9 << 0 << qint64(500) << 1 << State{1, 0, 2, 2};
    QTest::newRow("own row reached") << 3 << 0 << qint64(3500) << NONE << State{0, 0, 0, 0};
    QTest::newRow("own row is the next") << 3 << 0 << qint64(2500) << NONE << State{0, 0, 0, 0};
    QTest::newRow("another run") << 9 << 1 << qint64(500) << NONE << State{0, 0, 0, 0};
    QTest::newRow("second phase outside show jumping") << 9 << 99 << qint64(500) << NONE << State{0, 0, 0, 0};
    QTest::newRow("nobody on course") << 0 << 0 << qint64(500) << NONE << State{0, 0, 0, 0};
}

void TestTimeToBeat::table()
{
    QFETCH(int, bib);
    QFETCH(int, runOffset);
    QFETCH(qint64, runningTime);
    QFETCH(int, group);
    QFETCH(QVector<int>, state);

    RunningRace &race = m_ranked->race();
    RankingsListModelEx &model = *race.realTimeRankingModel;
    model.setRankingGroup(group == NONE ? boost::none : boost::optional<int>(group));
    const auto noFilter = qScopeGuard([&model] { model.setRankingGroup(boost::none); });
    m_ranked->onCourse(bib, int(model.rankRun()) + runOffset, runningTime);
    race.displayboard.load()->timeToBeatBoardCount = 3;
    {
        QMutexLocker locker(&race.timeToBeatMutex);
        race.timeToBeatRepeatCount = 0;
    }

    TimeToBeatThread worker(&race);
    QCOMPARE(worker.pass(), state.first() != 0);
    QCOMPARE(stateOf(race), state);
    QMutexLocker locker(&race.timeToBeatMutex);
    QCOMPARE(race.timeToBeatRepeatCount, state.first() != 0 ? 3 : 0);
}

void TestTimeToBeat::resumesWhileTheTimeGrowsAndRestartsForANewAthlete()
{
    RunningRace &race = m_ranked->race();
    const int run = int(race.realTimeRankingModel->rankRun());
    TimeToBeatThread worker(&race);
    m_ranked->onCourse(9, run, 500);
    QVERIFY(worker.pass());
    QCOMPARE(stateOf(race), (QVector<int>{1, 0, 1, 1}));
    QVERIFY(!worker.pass());

    m_ranked->clock().advance(1000);
    QVERIFY(worker.pass());
    QCOMPARE(stateOf(race), (QVector<int>{2, 1, 3, 1}));
    m_ranked->clock().advance(1000);
    QVERIFY(!worker.pass());
    m_ranked->clock().advance(3000);
    QVERIFY(worker.pass());
    QCOMPARE(stateOf(race), (QVector<int>{5, 4, 0, 1}));

    // The next athlete starts: below the row ahead, from the top again.
    m_ranked->onCourse(8, run, 1200);
    QVERIFY(worker.pass());
    QCOMPARE(stateOf(race), (QVector<int>{2, 1, 3, 1}));

    // The boards' reset request empties the state and is served once.
    {
        QMutexLocker locker(&race.timeToBeatStateMutex);
        race.timeToBeatResetRequest = true;
    }
    worker.pass();
    QCOMPARE(stateOf(race), (QVector<int>{0, 0, 0, 0}));
    QMutexLocker locker(&race.timeToBeatStateMutex);
    QVERIFY(!race.timeToBeatResetRequest);
}

void TestTimeToBeat::showJumpingAcceptsTheSecondPhase()
{
    // One race at a time: the single-start race, done with, goes.
    m_ranked.reset();
    RankedRace jumping(QStringLiteral("SJ_SJ"));
    QVERIFY(jumping.ranked());
    RunningRace &race = jumping.race();
    QCOMPARE(race.programType(), 4);
    const int run = int(race.realTimeRankingModel->rankRun());
    TimeToBeatThread worker(&race);
    jumping.onCourse(9, run + 99, 2500);
    QVERIFY(worker.pass());
    QCOMPARE(stateOf(race), (QVector<int>{3, 1, 3, 1}));
    jumping.onCourse(9, run + 98, 2500);
    QVERIFY(worker.pass());
    QCOMPARE(stateOf(race), (QVector<int>{0, 0, 0, 0}));
}

template struct DravoTest::Registration<TestTimeToBeat>;

#include "tst_timetobeat.moc"
