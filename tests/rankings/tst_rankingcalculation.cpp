// The ranking calculation on an open race: events stored by the events
// model become one ranking set, its positions come from the real query, a
// calculation replaces the stored set in one transaction, and a data-layer
// failure leaves an empty, invalid ranking instead of ending the process.

#include "testmain.h"

#include "racefile.h"
#include "rankedrace.h"

#include "biz/rankingsbiz.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"

#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace RankingsTest;
using Entities::EntityPtr;
using Entities::Ranking;

namespace {

using Setup = std::function<void(RankedRace &)>;

// bib, run, net time, rank flags, ranking penalty: one stored row.
QString describe(const EntityPtr<Ranking> &row)
{
    // The time is printed in whole tenths of a second: full seconds times ten, plus the remaining
    // ticks divided by 5000, a tenth of the 50000 ticks in SECOND. A net time of 512500 ticks
    // gives 100 + 12500 / 5000 = 102, so anything below a tenth is cut off, not rounded. The
    // penalty is printed as stored, in ticks.
    return QStringLiteral("%1/%2 t%3 f%4 p%5")
        .arg(row->getBibNumber())
        .arg(row->getRun())
        .arg(row->getNetTime() / SECOND * 10 + (row->getNetTime() % SECOND) / 5000)
        .arg(row->getRankingFlag())
        .arg(row->getRankingPenalty());
}

// The rows as the model read them back from the race file.
QStringList storedRows(RankingsListModelEx &model)
{
    QStringList rows;
    RankingsListModelEx::RankingPtr row;
    // The loop has no row count of its own; it ends when getRankData returns false for an index
    // past the last row.
    for (int i = 0; model.getRankData(i, row); ++i)
        rows << describe(row);
    // Sorting as text takes the ranking order out of the comparison, so expected lists must be
    // written in text order, where "10/1" would come before "2/1". Positions are checked by the
    // other tests.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Counts in the race file itself, past the model, so that rows left in the table but not listed by
// the model are noticed.
int storedCount(const QVariant &idSet)
{
    return DravoTest::RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM Rankings WHERE idRankingSet = :set"),
                                       {{QStringLiteral(":set"), idSet}})
        .toInt();
}

} // namespace

// QTest::addColumn and QFETCH need the function type known to Qt's meta-type system. The macro
// specializes a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestRankingCalculation : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each test opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void calculationCases_data();
    void calculationCases();
    void positionsUnderRankTypes_data();
    void positionsUnderRankTypes();
    void challengeListTakesOutEvents();
    void everyGroupAndChannel();
    void readersSeeTheOldSetOrTheNew();
    void dataFailureLeavesAnInvalidEmptyRanking();

private:
    // Lives from initTestCase to cleanupTestCase and so outlasts the RankedRace that each test
    // creates as a local.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestRankingCalculation::calculationCases_data()
{
    QTest::addColumn<Setup>("setup");
    // The value the termination flag already has when the calculation begins.
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("rows");

    const auto twoFinishers = [](RankedRace &r) {
        r.finish(1, 1, 10 * SECOND);
        r.finish(2, 1, 12 * SECOND);
    };
    // Two athletes could be ranked here, yet a disabled list ends up empty and invalid. The "no
    // events" case differs: its empty result is a completed calculation and therefore valid.
    QTest::newRow("disabled") << Setup([&](RankedRace &r) {
        twoFinishers(r);
        r.form().setIsEnabled(false);
    }) << false << false << QStringList();
    QTest::newRow("no events") << Setup([](RankedRace &) {}) << false << true << QStringList();
    QTest::newRow("two finishers") << Setup(twoFinishers) << false << true
                                   << QStringList{"1/1 t100 f0 p0", "2/1 t120 f0 p0"};
    // The first finish in event order wins.
    QTest::newRow("two finishes of a bib") << Setup([](RankedRace &r) {
        r.finish(1, 1, 10 * SECOND);
        r.add(1, 1, Vek3Enum::QSTOP, T0 + 11 * SECOND, STOP_BIT_FLAG);
    }) << false << true << QStringList{"1/1 t100 f0 p0"};
    // The expected p25000 is the half point in ticks: 0.5 * 50000.
    QTest::newRow("penalty 0.5") << Setup([](RankedRace &r) {
        r.race().setPointPrecision(Vek3Enum::POINT_PRECISION_DEC);
        r.finish(1, 1, 10 * SECOND, 0, 0.5);
    }) << false << true << QStringList{"1/1 t100 f0 p25000"};
    // With NP taken, a start flagged did-not-start gives an out row.
    QTest::newRow("did not start") << Setup([](RankedRace &r) {
        r.finish(1, 1, 10 * SECOND);
        // Bib 2 has a start but no finish, so its row carries net time 0 and the flag value 64.
        r.add(2, 1, Vek3Enum::QSTART, T0, START_BIT_FLAG | NP_FLAG);
        // The bits of this mask name the flags whose events are left out. Clearing the NP bit lets
        // the flagged start through while the other bits stay as they are.
        r.form().setRankNandbit(RankingsListModelEx::NAND_MASK & ~uint(NP_FLAG));
    }) << false << true << QStringList{"1/1 t100 f0 p0", "2/1 t0 f64 p0"};
    // The current run before earlier runs: bib 2 keeps only its run-3 row.
    QTest::newRow("take other run") << Setup([](RankedRace &r) {
        r.finish(1, 2, 10 * SECOND);
        r.finish(2, 2, 9 * SECOND);
        // The offset of 100 s puts run 3 after the finish of run 2 at 9 s. Its 11 s are slower
        // than the 9 s of run 2, so the expected row shows that the run decides here and not the
        // better time.
        r.finish(2, 3, 11 * SECOND, 0, boost::none, 100 * SECOND);
        r.form().setRankRun(3);
        r.form().setIsTakeOtherRun(true);
    }) << false << true << QStringList{"1/2 t100 f0 p0", "2/3 t110 f0 p0"};
    // Penalties 1 on the lap and 2 on the finish: 3 in all, 1.5 on average.
    const auto lapAndFinishPenalties = [](RankedRace &r) {
        r.race().setPointPrecision(Vek3Enum::POINT_PRECISION_DEC);
        r.add(1, 1, Vek3Enum::QSTART, T0, START_BIT_FLAG);
        r.add(1, 1, 1, T0 + 5 * SECOND, LAP_BIT_FLAG, 1.0);
        r.add(1, 1, Vek3Enum::QSTOP, T0 + 10 * SECOND, STOP_BIT_FLAG, 2.0);
    };
    // The points come out in ticks: (1 + 2) * 50000 = 150000 in total, and half of that, 75000, in
    // the average case below.
    QTest::newRow("total penalty") << Setup(lapAndFinishPenalties) << false << true
                                   << QStringList{"1/1 t100 f0 p150000"};
    QTest::newRow("average penalty") << Setup([=](RankedRace &r) {
        lapAndFinishPenalties(r);
        r.race().setUseAveragePenalty(true);
    }) << false << true << QStringList{"1/1 t100 f0 p75000"};
    // The total of the best two runs, from run 3 down to run 2: bib 1 ranked
    // by its run-3 row (10 + 11 s), bib 2, who did not run the third, by its
    // run-2 row (9 + 13 s); one row a bib.
    QTest::newRow("best time of runs") << Setup([](RankedRace &r) {
        // Of bib 1's times 10, 12 and 11 s the 12 s drop out, which leaves 21 s, printed as t210.
        r.race().setBestTimeOfRuns(2);
        r.finish(1, 1, 10 * SECOND);
        r.finish(1, 2, 12 * SECOND, 0, boost::none, 100 * SECOND);
        r.finish(1, 3, 11 * SECOND, 0, boost::none, 200 * SECOND);
        r.finish(2, 1, 9 * SECOND);
        r.finish(2, 2, 13 * SECOND, 0, boost::none, 100 * SECOND);
        r.form().setRankRun(3);
        r.form().setRankResultType(Vek3Enum::RANK_TOTAL);
    }) << false << true << QStringList{"1/3 t210 f0 p0", "2/2 t220 f0 p0"};
    // The flag is set before the calculation begins, so the two finishers give no rows and the
    // ranking does not become valid.
    QTest::newRow("stopped") << Setup(twoFinishers) << true << false << QStringList();
}

void TestRankingCalculation::calculationCases()
{
    QFETCH(Setup, setup);
    QFETCH(bool, stop);
    QFETCH(bool, valid);
    QFETCH(QStringList, rows);

    // Each case runs in a fresh race, so events and settings from one setup cannot reach the next.
    RankedRace r;
    // A set from an earlier calculation never survives the next one.
    Biz::RankingsBiz().add([&] {
        // The stale row carries the form's own set id, so it belongs to the set about to be
        // replaced. No setup uses bib 99, so a surviving row would show up both in the list and in
        // the count.
        auto stale = EntityPtr<Ranking>::create();
        stale->setidRanking(DravoTest::RaceFile::newKey());
        stale->setidRankingSet(r.form().idRankingSet());
        stale->setBibNumber(99);
        stale->setRun(1);
        stale->setLogicalChannel(Vek3Enum::QSTOP);
        return stale;
    }());
    setup(r);
    const std::atomic<bool> terminated{stop};
    r.form().calcRanking(true, &terminated);
    QCOMPARE(r.form().isRankingValid(), valid);
    QCOMPARE(storedRows(r.form()), rows);
    // The file must hold exactly as many rows as expected. This also proves the stale row deleted
    // in the cases that produce no rows at all.
    QCOMPARE(storedCount(r.form().idRankingSet()), rows.size());
}

void TestRankingCalculation::positionsUnderRankTypes_data()
{
    // The enums travel as int and are cast back in the test, which spares them a meta-type
    // declaration.
    QTest::addColumn<int>("rankType");
    QTest::addColumn<int>("tieMode");
    // Entry i is the expected position of bib i + 1; bib 5 is checked separately.
    QTest::addColumn<QVector<int>>("positions");

    // Bibs 1 to 4 finish in 10, 12, 12 and 13 s; bib 5 is disqualified.
    QTest::newRow("ordinal, lower bib first") << int(Vek3Enum::ORDINAL) << int(Vek3Enum::TIE_FIRST_LOWER)
                                              << QVector<int>{1, 2, 3, 4};
    // Bibs 2 and 3 tie on 12 s. With the higher bib first, bib 3 takes position 2 and bib 2
    // position 3, hence 1, 3, 2, 4 in bib order.
    QTest::newRow("ordinal, higher bib first") << int(Vek3Enum::ORDINAL) << int(Vek3Enum::TIE_FIRST_HIGHER)
                                               << QVector<int>{1, 3, 2, 4};
    // Tied athletes share position 2 and the next one is fourth, since three are ahead. The tie
    // mode changes nothing in the shared positions, as the next case shows.
    QTest::newRow("competition") << int(Vek3Enum::COMPETITION) << int(Vek3Enum::TIE_FIRST_LOWER)
                                 << QVector<int>{1, 2, 2, 4};
    QTest::newRow("competition, higher first") << int(Vek3Enum::COMPETITION) << int(Vek3Enum::TIE_FIRST_HIGHER)
                                               << QVector<int>{1, 2, 2, 4};
    // No position is skipped after a tie, so the athlete behind the two on position 2 is third.
    QTest::newRow("dense") << int(Vek3Enum::DENSE) << int(Vek3Enum::TIE_FIRST_LOWER) << QVector<int>{1, 2, 2, 3};
    QTest::newRow("dense, arrival order") << int(Vek3Enum::DENSE) << int(Vek3Enum::TIE_ARRIVAL_ORDER)
                                          << QVector<int>{1, 2, 2, 3};
}

void TestRankingCalculation::positionsUnderRankTypes()
{
    QFETCH(int, rankType);
    QFETCH(int, tieMode);
    QFETCH(QVector<int>, positions);

    RankedRace r;
    r.race().setRankType(Vek3Enum::RankType(rankType));
    r.race().setTieMode(Vek3Enum::TieMode(tieMode));
    r.finish(1, 1, 10 * SECOND);
    r.finish(2, 1, 12 * SECOND);
    r.finish(3, 1, 12 * SECOND);
    r.finish(4, 1, 13 * SECOND);
    // Bib 5 has the fastest time of the five, so its place at the end can only come from the flag.
    r.finish(5, 1, 9 * SECOND, SQ_FLAG);
    RankingsListModelEx &model = r.form();
    // Without clearing this bit the disqualified finish would be left out and the list would have
    // four rows, not five.
    model.setRankNandbit(RankingsListModelEx::NAND_MASK & ~uint(SQ_FLAG));
    model.calcRanking(true);

    QVector<int> actual;
    for (int bib = 1; bib <= 4; ++bib)
        actual << model.getRank(bib, 1);
    QCOMPARE(actual, positions);
    // The disqualified athlete is listed after the timed ones, unranked.
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.data(model.index(4), Biz::RankingsListModel::BibNumberRole).toInt(), 5);
    // Position 0 stands for "no position", both for a listed but unranked athlete and for bib 6,
    // who is not in the list.
    QCOMPARE(model.getRank(5, 1), 0);
    QCOMPARE(model.getRank(6, 1), 0);
    // Another run's position is never given for this one.
    QCOMPARE(model.rankingPosition(1, 2), 0);
    QCOMPARE(model.rankingPosition(1, 1), 1);

    const QVariantMap leader = model.getRankAndGap(1, 1);
    QCOMPARE(leader.value("Rank").toInt(), 1);
    QVERIFY(leader.value("Gap").toString().isEmpty());
    const QVariantMap last = model.getRankAndGap(4, 1);
    // The last position depends on the rank type: 4 for ordinal and competition, 3 for dense.
    QCOMPARE(last.value("Rank").toInt(), positions.last());
    // The gap is measured to the leader: 13 s - 10 s = 3 s, not the 1 s to the athlete ahead.
    QCOMPARE(last.value("Gap").toString(), DateTime::displayTimeGap(3 * SECOND));
    // Rules out that the comparison above passed with two empty texts.
    QVERIFY(!last.value("Gap").toString().isEmpty());
    QCOMPARE(model.getRankAndGap(5, 1).value("Rank").toInt(), 0);
}

void TestRankingCalculation::challengeListTakesOutEvents()
{
    RankedRace r(QStringLiteral("DT_CY"));
    r.race().prgDualTimer->isRankingByChallenges = true;
    RankingsListModelEx &model = r.form();
    model.setRankResultType(Vek3Enum::RANK_CHALLENGE_RUN);
    // The list's nand mask excludes did-not-arrive; a challenge list takes it.
    QVERIFY(model.rankNandbit() & NA_FLAG);
    r.finish(1, 1, 10 * SECOND);
    r.finish(2, 1, 11 * SECOND, NA_FLAG);
    // The stored events, starts as well as finishes, get the value 1 in Aux, which the calculated
    // rows report as their challenge number (c1).
    for (int row = 0; row < r.events().rowCount(); ++row) {
        auto event = r.events().get(row);
        event->setAux(boost::optional<qint64>(1));
        QVERIFY(r.events().update(event));
    }
    model.calcRanking(true);
    QStringList rows;
    RankingsListModelEx::RankingPtr row;
    for (int i = 0; model.getRankData(i, row); ++i)
        rows << QStringLiteral("%1 c%2 f%3").arg(row->getBibNumber()).arg(row->getChallenge_()).arg(
                    row->getRankingFlag());
    // The rows are not sorted here, so their order counts too: the finisher comes before the
    // athlete flagged did-not-arrive, whose flag value is 32.
    QCOMPARE(rows, (QStringList{"1 c1 f0", "2 c1 f32"}));
}

void TestRankingCalculation::everyGroupAndChannel()
{
    RankedRace r;
    const QVariant idRace = r.race().getIdRace();
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 0), 1, 9);
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 1), 10, 19);
    // The groups were written straight into the race file, so the model has to read them again
    // before the calculation can use them.
    r.race().groupsModel->refresh();
    QCOMPARE(r.race().groupsModel->count(1), 2);
    // Passages on channel 1 and finishes, in two groups.
    for (int bib : {1, 2, 10, 11}) {
        // Higher bibs are faster: 19 and 18 s for bibs 1 and 2, 10 and 9 s for bibs 10 and 11.
        // Group 1 is faster throughout, so a ranking across the groups would put it first. The
        // passage at half the time keeps the same order on channel 1.
        const qint64 time = (20 - bib) * SECOND;
        r.add(bib, 1, Vek3Enum::QSTART, T0, START_BIT_FLAG);
        r.add(bib, 1, 1, T0 + time / 2, LAP_BIT_FLAG);
        r.add(bib, 1, Vek3Enum::QSTOP, T0 + time, STOP_BIT_FLAG);
    }
    RankingsListModelEx &model = r.form();
    // With -1 the list covers both groups in one calculation instead of a single one.
    model.setRankGroup(-1);
    // Each channel once: the finish, then the intermediate.
    QStringList rows;
    for (int channel : {int(Vek3Enum::QSTOP), 1}) {
        model.setRankLogicalChannel(uint(channel));
        // The rows are collected before the next pass, because each calculation replaces the set
        // of the one before.
        model.calcRanking(true);
        RankingsListModelEx::RankingPtr row;
        for (int i = 0; model.getRankData(i, row); ++i)
            rows << QStringLiteral("g%1 ch%2 bib%3 #%4")
                        .arg(row->getRankingGroup_())
                        .arg(row->getLogicalChannel())
                        .arg(row->getBibNumber())
                        .arg(row->property("Rank").toInt());
    }
    // Group by group, the position restarting in each.
    const QStringList expected{"g0 ch65535 bib2 #1",  "g0 ch65535 bib1 #2",  "g1 ch65535 bib11 #1",
                               "g1 ch65535 bib10 #2", "g0 ch1 bib2 #1",      "g0 ch1 bib1 #2",
                               "g1 ch1 bib11 #1",     "g1 ch1 bib10 #2"};
    QCOMPARE(rows, expected);
}

void TestRankingCalculation::readersSeeTheOldSetOrTheNew()
{
    RankedRace r;
    constexpr int FINISHERS = 150;
    for (int bib = 1; bib <= FINISHERS; ++bib)
        r.finish(bib, 1, (10 + bib) * SECOND, 0, boost::none, bib * SECOND);
    RankingsListModelEx &model = r.form();
    model.calcRanking(true);
    const QVariant idSet = model.idRankingSet();
    QCOMPARE(storedCount(idSet), FINISHERS);
    // Stored after the first calculation, so the old set has 150 rows and the new one must have
    // 151. The two counts tell the reader below which set it saw.
    r.finish(FINISHERS + 1, 1, 5 * SECOND, 0, boost::none, 1000 * SECOND);

    std::atomic<bool> done{false};
    // The calculation runs on a thread of its own so that this thread can read the file while the
    // set is being replaced.
    QThread *calculation = QThread::create([&] {
        model.calcRanking(false);
        done = true;
    });
    calculation->start();
    QSet<int> seen;
    // Reads as often as it can until the calculation has returned. A count such as 0 or 75 would
    // mean that the removal or part of the insertion was visible before the transaction ended.
    while (!done)
        seen.insert(storedCount(idSet));
    // The thread must have ended before it is deleted, and it uses locals of this test by
    // reference.
    QVERIFY(calculation->wait(30000));
    delete calculation;
    // The calculation may end before the loop reads even once. This read makes sure the set has an
    // entry, which the failure message below dereferences.
    seen.insert(storedCount(idSet));
    QVERIFY2(seen.size() <= 2 && (seen - QSet<int>{FINISHERS, FINISHERS + 1}).isEmpty(),
             qPrintable(QString::number(*seen.begin())));
    QCOMPARE(storedCount(idSet), FINISHERS + 1);
}

void TestRankingCalculation::dataFailureLeavesAnInvalidEmptyRanking()
{
    RankedRace r;
    r.finish(1, 1, 10 * SECOND);
    RankingsListModelEx &model = r.form();
    model.calcRanking(true);
    // A valid ranking first, so that the invalid and empty state further down is the result of the
    // failure and not the state the list began with.
    QVERIFY(model.isRankingValid());
    // Renaming the table makes statements on Rankings fail while the race file stays open and its
    // data is kept.
    DravoTest::RaceFile::exec(QStringLiteral("ALTER TABLE Rankings RENAME TO RankingsAway"));
    // The expected messages are announced before the calculation that logs them: two from the data
    // layer and one from calcRanking itself.
    DravoTest::expectMessage(QtCriticalMsg, "RankingsBiz");
    DravoTest::expectMessage(QtCriticalMsg, "RankingsBiz");
    DravoTest::expectMessage(QtCriticalMsg, "RankingsListModelEx::calcRanking");
    model.calcRanking(true);
    QVERIFY(!model.isRankingValid());
    QCOMPARE(model.count(), 0);
    // The table gets its name back before the race closes at the end of the test.
    DravoTest::RaceFile::exec(QStringLiteral("ALTER TABLE RankingsAway RENAME TO Rankings"));
}

template struct DravoTest::Registration<TestRankingCalculation>;

#include "tst_rankingcalculation.moc"
