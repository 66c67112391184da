// The lane ranking of a trial and the heat ranking of a lap, on the worker's
// table without its loop: rank types and ties, leader-only and static
// rankings, the finish flags with the run definition's mark, an empty
// trial, and a heat ranked over trials of different lengths, one of them
// failing.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "entities/event.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/rundefinitionsettings.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::Entities::EntityPtr;
using Wenlo::Vek3::Entities::Event;
using Wenlo::Vek3::Entities::Ranking;

namespace {

// Ranks lanes from tables the tests write themselves, then checks the returned rows, the trial's
// lanes and flags, and the finish mark in the run definitions. The race is opened once for the
// class, while each test gets a new worker and the default settings. A test fills a trial with
// touch(), calls calcRanking or calcHeatRanking directly, and reads the outcome from a copy of the
// trial. Nothing runs in the background, so flags and ranks change only when a ranking is called
// again. Times are in ticks, 50000 to the second.
constexpr qint64 SECOND = 50000;
// A start away from zero, so that a raw time can't pass for a net one: a touch at 50 s carries
// 1050 * 50000 = 52500000 ticks.
constexpr qint64 START = 1000 * SECOND;
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA;

struct Touch
{
    int lane;
    // 0 puts the lane in the race without any touch: touch() sets its flags but makes no event.
    uint lap;
    // Ticks since START, not a time of day.
    qint64 net;
};

QList<int> ranksOf(const Wenlo::Vek3::Entities::EntityList<Ranking> &rows)
{
    QList<int> ranks;
    for (const auto &row : rows)
        ranks << row->rank().toInt();
    return ranks;
}

QList<int> bibsOf(const Wenlo::Vek3::Entities::EntityList<Ranking> &rows)
{
    QList<int> bibs;
    for (const auto &row : rows)
        bibs << int(row->getBibNumber());
    return bibs;
}

} // namespace

class TestSwimmingRanking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void rankTypes_data();
    void rankTypes();
    void leaderOnlyAndStatic_data();
    void leaderOnlyAndStatic();
    void everyLaneDone_data();
    void everyLaneDone();
    void removedFinishClearsTheMark();
    void emptyTrial();
    void heatRankingOverDifferentTotals();
    void heatRankingLeavesOutAFailingTrial();

private:
    // Valid only between initTestCase and cleanupTestCase, while m_open holds the race; program()
    // depends on it too.
    RunningRace &race() { return *m_open->race(); }
    PrgSwimming &program() { return *race().prgSwimming; }
    // Lanes 1 to 10 out of the race but those touched, each touched as given
    // (one side) after trial run's start.
    void touch(int run, int totalLaps, const QList<Touch> &touches);
    bool isFinishAllMarked(int run) { return race().runDefinitionsModel->getIsRaceFinishAll(run, false); }

    // The order of these three matters: members are destroyed in reverse, so the worker goes
    // before the race and the race before the application.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<SwimmingThread> m_worker;
};

void TestSwimmingRanking::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_A1"));
    // getLeaderEvent takes no trial number; the test that asks for it ranks trial 1, the current
    // one.
    race().setCurrentRun(1);
}

void TestSwimmingRanking::cleanupTestCase()
{
    m_open.reset();
    m_shared.reset();
}

void TestSwimmingRanking::init()
{
    m_worker = std::make_unique<SwimmingThread>(&program(), nullptr);
    // The program gets a bare pointer and m_worker keeps the ownership, so cleanup has to take the
    // pointer back before the worker is deleted.
    program().setWorker(m_worker.get());
    program().totalSides = 1;
    program().totalLanes = 10;
    program().setIsStaticRankingOnDisplayboard(false);
    // A hundredth is 500 ticks: net times that differ only below that count as equal for the rank.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    // The default for each test; those that need shared ranks set another type after this.
    race().setRankType(Vek3Enum::ORDINAL);
}

void TestSwimmingRanking::cleanup()
{
    program().setWorker(nullptr);
    m_worker.reset();
}

// Writes the trial in one updateTrial call, whose function uses locals by reference and so must
// have run before the call returns. For lanes not listed only the flags are cleared, not laps or
// events. A second call on the same trial therefore takes the lanes of the first out of the race,
// and all touches of a trial belong in one call.
void TestSwimmingRanking::touch(int run, int totalLaps, const QList<Touch> &touches)
{
    int row = 100;
    m_worker->updateTrial(run, [&](SwimmingTrial &t) {
        t.totalLaps = totalLaps;
        t.raceFlags = SWEnum::FLAG_RACE_STARTED;
        t.startEvent = RaceTest::makeEvent(race(), 0, run, Vek3Enum::QSTART, START);
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            t.lanes.at(std::size_t(lane)).laneFlags = {0, 0};
        for (const Touch &touch : touches) {
            SwimmingLane &entry = t.lanes.at(std::size_t(touch.lane));
            entry.bibNumber = uint(100 + touch.lane);
            // Both sides get the flags, though only side 0 is touched, as init sets one side.
            entry.laneFlags = {READY, READY};
            entry.touchpadLap[0] = touch.lap;
            if (touch.lap != 0) {
                // The last lap travels on the stop channel, other laps on their own number: of 2
                // laps, lap 1 goes on channel 1 and lap 2 on QSTOP.
                const qint64 channel = int(touch.lap) == totalLaps ? Vek3Enum::QSTOP : qint64(touch.lap);
                auto event = RaceTest::makeEvent(race(), entry.bibNumber, run, channel, START + touch.net);
                // Row numbers rise in the order of the list, from 101, and start again with each
                // call.
                event->setRowIndex(++row);
                entry.lastTouchpadEvent[0] = event;
            }
        }
    });
}

void TestSwimmingRanking::rankTypes_data()
{
    QTest::addColumn<int>("rankType");
    // nets is in lane order, lanes in the expected ranking order, and ranks runs beside lanes.
    // With {2, 1, 3} and {1, 1, 3}, lane 2 comes first, lane 1 shares its rank and lane 3 is
    // third.
    QTest::addColumn<QList<qint64>>("nets");
    QTest::addColumn<QList<int>>("lanes");
    QTest::addColumn<QList<int>>("ranks");
    const QList<qint64> even{50 * SECOND, 50 * SECOND, 51 * SECOND};
    // Two equal times then a slower one tell the types apart: 1, 1, 3 skips a rank after the tie,
    // 1, 1, 2 does not, and 1, 2, 3 shares none.
    QTest::newRow("competition") << int(Vek3Enum::COMPETITION) << even << QList<int>{1, 2, 3} << QList<int>{1, 1, 3};
    QTest::newRow("dense") << int(Vek3Enum::DENSE) << even << QList<int>{1, 2, 3} << QList<int>{1, 1, 2};
    QTest::newRow("ordinal") << int(Vek3Enum::ORDINAL) << even << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    // 50.004 and 50.001 both cut to 50.00: the faster raw time first.
    const QList<qint64> underPrecision{50 * SECOND + 200, 50 * SECOND + 50, 51 * SECOND};
    QTest::newRow("tie under precision, competition")
        << int(Vek3Enum::COMPETITION) << underPrecision << QList<int>{2, 1, 3} << QList<int>{1, 1, 3};
    QTest::newRow("tie under precision, dense")
        << int(Vek3Enum::DENSE) << underPrecision << QList<int>{2, 1, 3} << QList<int>{1, 1, 2};
    QTest::newRow("tie under precision, ordinal")
        << int(Vek3Enum::ORDINAL) << underPrecision << QList<int>{2, 1, 3} << QList<int>{1, 2, 3};
}

void TestSwimmingRanking::rankTypes()
{
    QFETCH(int, rankType);
    QFETCH(QList<qint64>, nets);
    QFETCH(QList<int>, lanes);
    QFETCH(QList<int>, ranks);
    race().setRankType(Vek3Enum::RankType(rankType));
    program().totalLanes = 3;
    touch(2, 1, {{1, 1, nets.at(0)}, {2, 1, nets.at(1)}, {3, 1, nets.at(2)}});
    const auto rows = m_worker->calcRanking(2, nullptr, true);
    QList<int> bibs;
    for (int lane : lanes)
        bibs << 100 + lane;
    QCOMPARE(bibsOf(rows), bibs);
    QCOMPARE(ranksOf(rows), ranks);
    const SwimmingTrial t = m_worker->trial(2);
    for (int i = 0; i < lanes.size(); ++i) {
        const SwimmingLane &entry = t.lanes.at(std::size_t(lanes.at(i)));
        // The rank may be shared but the place may not: it is the position in the list, so tied
        // lanes still get places 1 and 2.
        QCOMPARE(int(entry.rank), ranks.at(i));
        QCOMPARE(int(entry.place), i + 1);
    }
    // The net time is cut to the precision while the ranking time stays raw: for lane 2 at 2500050
    // ticks the row gives 2500000 and 2500050.
    QCOMPARE(rows.first()->getNetTime(), 50 * SECOND);
    QCOMPARE(rows.first()->getRankingNetTime(), nets.at(lanes.first() - 1));
    QCOMPARE(rows.first()->getLogicalChannel(), qlonglong(Vek3Enum::QSTOP));
    QCOMPARE(rows.first()->getRun(), 2LL);
    QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL);
}

void TestSwimmingRanking::leaderOnlyAndStatic_data()
{
    QTest::addColumn<bool>("staticMode");
    QTest::addColumn<QList<int>>("bibs");
    // Before any finish a ranked lane gets its position plus 10. A lane left out for being behind
    // gets 10 for each lap behind and 20 more: lane 3, one lap down, has 3 + 10 * (4 - 3 + 2) =
    // 33. A lane without a touch gets 240 plus its number, here 244.
    QTest::addColumn<QList<uint>>("laneRanks");
    // Lanes 1 and 2 at 4 of 6 laps, lane 3 at 3: provisional positions.
    QTest::newRow("leader-only") << false << QList<int>{101, 102} << QList<uint>{11, 12, 33, 244};
    // Static ranking takes in lane 3 although it is a lap behind, so it gets 13 instead of 33;
    // lane 4, untouched, stays out here too.
    QTest::newRow("static") << true << QList<int>{101, 102, 103} << QList<uint>{11, 12, 13, 244};
}

void TestSwimmingRanking::leaderOnlyAndStatic()
{
    QFETCH(bool, staticMode);
    QFETCH(QList<int>, bibs);
    QFETCH(QList<uint>, laneRanks);
    program().setIsStaticRankingOnDisplayboard(staticMode);
    touch(2, 6, {{1, 4, 40 * SECOND}, {2, 4, 41 * SECOND}, {3, 3, 31 * SECOND}, {4, 0, 0}});
    const auto rows = m_worker->calcRanking(2, nullptr, true);
    QCOMPARE(bibsOf(rows), bibs);
    const SwimmingTrial t = m_worker->trial(2);
    // The trial's lap is the leaders', not that of the slowest lane.
    QCOMPARE(t.lapNumber, 4);
    for (int lane = 1; lane <= 4; ++lane) {
        QCOMPARE(t.lanes.at(std::size_t(lane)).rank, laneRanks.at(lane - 1));
        // While positions are provisional the place repeats the rank, offset included, unlike
        // after a finish.
        QCOMPARE(t.lanes.at(std::size_t(lane)).place, laneRanks.at(lane - 1));
    }
    QVERIFY(!(t.raceFlags & (SWEnum::FLAG_RACE_FINISH_ONE | SWEnum::FLAG_RACE_FINISH_ALL)));
}

void TestSwimmingRanking::everyLaneDone_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("thirdLane");
    QTest::addColumn<bool>("finishAll");
    // Each row has a trial of its own: the mark is kept by the race, which outlives the worker, so
    // a shared number could show a mark from an earlier row.
    QTest::newRow("present without athlete counts") << 3 << int(SWEnum::FLAG_LANE_PRESENTE) << true;
    QTest::newRow("disqualified counts") << 4 << (READY | SWEnum::FLAG_LANE_SQUALIFICATO) << true;
    QTest::newRow("disabled does not") << 5 << 0 << false;
    QTest::newRow("still swimming") << 6 << READY << false;
}

void TestSwimmingRanking::everyLaneDone()
{
    QFETCH(int, run);
    QFETCH(int, thirdLane);
    QFETCH(bool, finishAll);
    // Lanes above totalLanes don't hold the finish back: 4 to 10 have no flags either, yet the
    // first two rows end as finished. Within the count, a lane without flags does hold it back, as
    // the third row shows.
    program().totalLanes = 3;
    touch(run, 2, {{1, 2, 60 * SECOND}, {2, 2, 61 * SECOND}});
    m_worker->updateTrial(run, [&](SwimmingTrial &t) { t.lanes[3].laneFlags = {thirdLane, thirdLane}; });
    m_worker->calcRanking(uint(run), nullptr, true);
    const SwimmingTrial t = m_worker->trial(run);
    QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_FINISH_ONE);
    QCOMPARE(bool(t.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL), finishAll);
    QCOMPARE(isFinishAllMarked(run), finishAll);
    QCOMPARE(t.lapNumber, 2);
    // With a finisher in the trial the leader's rank is final, 1 and no longer 11.
    QCOMPARE(t.lanes[1].rank, 1u);
}

// The mark follows the flag: a mark left behind would bring the finish back
// on the next reload of the run's data.
void TestSwimmingRanking::removedFinishClearsTheMark()
{
    program().totalLanes = 2;
    touch(1, 2, {{1, 2, 60 * SECOND}, {2, 2, 61 * SECOND}});
    m_worker->calcRanking(1, nullptr, true);
    QVERIFY(m_worker->trial(1).raceFlags & SWEnum::FLAG_RACE_FINISH_ALL);
    QVERIFY(isFinishAllMarked(1));
    QCOMPARE(m_worker->getLeaderEvent(), m_worker->trial(1).lanes[1].lastTouchpadEvent[0]);

    // Lane 2's finish is deleted: back at its first lap.
    m_worker->updateTrial(1, [&](SwimmingTrial &t) {
        // The counter and the event's channel go back together, to what touch() writes for lap 1.
        // The event is shared by pointer, so it is changed in place.
        t.lanes[2].touchpadLap[0] = 1;
        t.lanes[2].lastTouchpadEvent[0]->setLogicalChannel(1);
    });
    m_worker->calcRanking(1, nullptr, true);
    const SwimmingTrial t = m_worker->trial(1);
    QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_FINISH_ONE);
    QVERIFY(!(t.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL));
    QVERIFY(!isFinishAllMarked(1));
    // One lap behind a leader who has finished: 2 + 10 * (2 - 1 + 2) = 32.
    QCOMPARE(t.lanes[2].rank, 2u + 10 * (2 - 1 + 2));

    // Every finish gone: provisional again, without a leader.
    m_worker->updateTrial(1, [&](SwimmingTrial &t) { t.lanes[1].touchpadLap[0] = 1; });
    // Only lane 1's counter went back; its event is still on QSTOP. The finish must go all the
    // same, so the lap count decides, not the channel.
    m_worker->calcRanking(1, nullptr, true);
    QVERIFY(!(m_worker->trial(1).raceFlags & SWEnum::FLAG_RACE_FINISH_ONE));
    QVERIFY(!m_worker->getLeaderEvent());
    QCOMPARE(m_worker->trial(1).lanes[1].rank, 11u);
}

void TestSwimmingRanking::emptyTrial()
{
    RankingsListModelEx &model = *race().realTimeRankingModel;
    touch(1, 2, {});
    const auto rows = m_worker->calcRanking(1, &model, false);
    QVERIFY(rows.isEmpty());
    const SwimmingTrial t = m_worker->trial(1);
    QCOMPARE(t.lapNumber, 0);
    // No lane was touched, so each shows 240 plus its number, lane 1 having 241.
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
        QCOMPARE(t.lanes.at(std::size_t(lane)).rank, uint(240 + lane));
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.firstLane(), 0u);
    QCOMPARE(model.rankLogicalChannel(), 0u);
}

// Trial 11 of 2 laps is the reference: its finish (65535) is looked for in
// trial 12 of 4 laps too, where it is that trial's own finish.
void TestSwimmingRanking::heatRankingOverDifferentTotals()
{
    race().setRankType(Vek3Enum::COMPETITION);
    const QList<QPair<int, Touch>> touches{{11, {1, 2, 62 * SECOND}}, {11, {2, 2, 60 * SECOND}},
                                           {12, {1, 2, 59 * SECOND}}, {12, {3, 4, 61 * SECOND}}};
    // Both lanes of a trial go in one call, since a second one would clear the flags of the first
    // lane.
    touch(11, 2, {touches.at(0).second, touches.at(1).second});
    touch(12, 4, {touches.at(2).second, touches.at(3).second});
    // Trial 12's lane 1 is at its second lap: no finish to rank.
    EventsListModelEx &events = *race().eventsModel;
    // touch() fills only the worker's table, so the same touches are added to the race's event
    // list as events of their own.
    for (const auto &touched : touches) {
        const int run = touched.first;
        const Touch &t = touched.second;
        // Each trial's own total decides what a finish is: lap 2 goes on QSTOP in trial 11 but on
        // channel 2 in trial 12.
        const qint64 channel = int(t.lap) == (run == 11 ? 2 : 4) ? qint64(Vek3Enum::QSTOP) : qint64(t.lap);
        QVERIFY(events.add(RaceTest::makeEvent(race(), 100 + t.lane, run, channel, START + t.net)));
    }
    auto heat = QSharedPointer<RankingsListModelEx>::create(&race(), QVariant(QStringLiteral("heats")), false, true);
    m_worker->calcHeatRanking(11, 2, heat);
    RankingsListModelEx::RankingPtr row;
    QStringList got;
    for (int i = 0; heat->getRankData(i, row); ++i)
        got << QStringLiteral("%1/%2 %3").arg(row->getRun()).arg(row->getBibNumber()).arg(row->rank().toInt());
    // Each entry reads run/bib rank. Finishes of 60, 61 and 62 s rank across both trials; the 59 s
    // of trial 12's lane 1 would come first if its second lap were taken for a finish.
    QCOMPARE(got, (QStringList{"11/102 1", "12/103 2", "11/101 3"}));
}

// Trial 15's start lost its time: that trial alone drops out, logged; the
// trials ranked before and after it keep their rows.
void TestSwimmingRanking::heatRankingLeavesOutAFailingTrial()
{
    // The failing trial has the fastest time, 60 s, so a row kept by mistake would show up at the
    // top.
    const QList<QPair<int, Touch>> touches{{14, {1, 2, 62 * SECOND}}, {15, {2, 2, 60 * SECOND}},
                                           {16, {3, 2, 61 * SECOND}}};
    EventsListModelEx &events = *race().eventsModel;
    for (const auto &touched : touches) {
        touch(touched.first, 2, {touched.second});
        const Touch &t = touched.second;
        QVERIFY(events.add(RaceTest::makeEvent(race(), 100 + t.lane, touched.first, Vek3Enum::QSTOP, START + t.net)));
    }
    // An empty optional, not zero ticks: there is no start to subtract, so no net time can be had
    // for the trial.
    m_worker->updateTrial(15, [](SwimmingTrial &t) { t.startEvent->setTicks(boost::optional<qint64>()); });

    // Expected messages must be announced before the call, and QtTest fails the test if one
    // doesn't arrive, so both lines are checks as well.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^\\*{4}Exception\\*{4} .*calcHeatRanking")));
    QTest::ignoreMessage(QtWarningMsg, "Trial 15 left out of the heat ranking");
    auto heat = QSharedPointer<RankingsListModelEx>::create(&race(), QVariant(QStringLiteral("heats")), false, true);
    m_worker->calcHeatRanking(14, 2, heat);
    RankingsListModelEx::RankingPtr row;
    QStringList got;
    for (int i = 0; heat->getRankData(i, row); ++i)
        got << QStringLiteral("%1/%2 %3").arg(row->getRun()).arg(row->getBibNumber()).arg(row->rank().toInt());
    // The ranks close up over the missing trial: 61 s is first and 62 s second.
    QCOMPARE(got, (QStringList{"16/103 1", "14/101 2"}));
}

template struct DravoTest::Registration<TestSwimmingRanking>;

#include "tst_swimmingranking.moc"
