// One athlete's row after a result (rankDisplay), its removal (rankPurge),
// the neighbours in the rows shown, and the start lists built from a
// ranking (bibo, riduzorevList) on an open race.

#include "testmain.h"
#include "trywait.h"

#include "racefile.h"
#include "rankedrace.h"

#include "biz/rankingsbiz.h"
#include "biz/startinglistsbiz.h"
#include "entities/startinglist.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"

#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace RankingsTest;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::Ranking;

namespace {

using ChangeResult = std::function<void(RankedRace &, Result &)>;

// The row lives in memory only: a test hands it to the model with updateList, so no finish or
// calculation is needed. It carries no Rank property; rankedRows adds that itself.
EntityPtr<Ranking> shownRow(qint64 bib, qint64 netTime, qint64 flags = 0, double penalty = 0.0)
{
    auto row = EntityPtr<Ranking>::create();
    row->setBibNumber(bib);
    row->setRun(1);
    row->setLogicalChannel(Vek3Enum::QSTOP);
    row->setNetTime(netTime);
    row->setPenalty(penalty);
    row->setRankingFlag(flags);
    return row;
}

// Rows of bibs 1..n, one second apart, ranks in order.
EntityList<Ranking> rankedRows(int n)
{
    EntityList<Ranking> rows;
    for (int bib = 1; bib <= n; ++bib) {
        rows << shownRow(bib, (60 + bib) * SECOND);
        // Rank is a dynamic property beside the entity's own fields. Bib and rank are equal here,
        // so the bibs expected in the start lists can be read as ranks. Bib 1 has 61 s, bib 10 has
        // 70 s.
        rows.last()->setProperty("Rank", bib);
    }
    return rows;
}

// Sorted here by row index, so the checks compare the start order itself and do not depend on the
// order in which listFilter returns the entries.
EntityList<Entities::StartingList> entriesOfRun(RankedRace &r, int run)
{
    EntityList<Entities::StartingList> entries =
        Biz::StartingListsBiz().listFilter(r.race().getIdRace(), run, boost::none, false);
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a->getRowIndex_() < b->getRowIndex_(); });
    return entries;
}

QVector<int> bibsOfRun(RankedRace &r, int run)
{
    QVector<int> bibs;
    for (const auto &entry : entriesOfRun(r, run))
        bibs << int(entry->getBibNumber_());
    return bibs;
}

} // namespace

// QTest columns and QFETCH carry the change through QVariant, which needs the type declared. The
// macro has to stand at global scope, after the alias and before its first use.
Q_DECLARE_METATYPE(ChangeResult)

class TestRankingDisplay : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each test opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void rankDisplayCases_data();
    void rankDisplayCases();
    void firstTakeLapsFinishAsksForACalculation();
    void purgeAndNeighbours();
    void reversedStartList_data();
    void reversedStartList();
    void reversedListsAppend();
    void pursuitList();

private:
    // Holds the application from initTestCase to cleanupTestCase. Each RankedRace is a local of
    // its test, so it is closed before the application goes.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// The change edits the computed result just before it is displayed. The position is what
// rankDisplay must answer, 0 for a result that gets no place, and stored is the number of rows
// then in the set. Flags of -1 mean that no written row is looked up.
void TestRankingDisplay::rankDisplayCases_data()
{
    QTest::addColumn<ChangeResult>("change");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("stored");
    QTest::addColumn<qint64>("rankFlags");

    // Bibs 1 and 2 finished in 10 and 12 s before the calculation; bib 3
    // finishes in 11 s.
    QTest::newRow("new finisher") << ChangeResult([](RankedRace &, Result &) {}) << 2 << 3 << qint64(0);
    // Stored stays at 2 here and in the other refused cases: the set keeps the rows of bibs 1 and
    // 2, and bib 3 gets none.
    QTest::newRow("forerunner") << ChangeResult([](RankedRace &, Result &row) {
        row.Flag |= Vek3Enum::QRANK_FORERUNNER;
    }) << 0 << 2 << qint64(-1);
    QTest::newRow("start channel") << ChangeResult([](RankedRace &, Result &row) {
        row.LogicalChannel = Vek3Enum::QSTART;
    }) << 0 << 2 << qint64(-1);
    QTest::newRow("other run") << ChangeResult([](RankedRace &, Result &row) { row.Run = 2; }) << 0 << 2
                               << qint64(-1);
    // Nothing shown, and the calculation it asks for ranks all three.
    QTest::newRow("ranking not valid") << ChangeResult([](RankedRace &r, Result &) {
        r.form().rankingValid = false;
    }) << 0 << 3 << qint64(-1);
    QTest::newRow("no time") << ChangeResult([](RankedRace &, Result &row) { row.RunTime = boost::none; }) << 0
                             << 2 << qint64(-1);
    // The same rank flags as the calculation: FG gives 128.
    QTest::newRow("FG") << ChangeResult([](RankedRace &r, Result &row) {
        // The flag goes on the event behind the result, not on the result itself. With 11 s alone
        // the position would be 2; the flagged row comes after both timed ones, hence 3.
        row.event->setFlag(row.event->getFlag() | FG_FLAG);
        Q_UNUSED(r)
    }) << 3 << 3 << qint64(Vek3Enum::QRANK_FG);
    // An existing row is updated in place: bib 1 in 9 s stays first.
    QTest::newRow("existing row") << ChangeResult([](RankedRace &, Result &row) {
        // The finish computed for bib 3 is passed off as one of bib 1. Bib 3 therefore gets no row
        // and the set stays at two.
        row.BibNumber = 1;
        row.RunTime = 9 * SECOND;
    }) << 1 << 2 << qint64(0);
}

void TestRankingDisplay::rankDisplayCases()
{
    QFETCH(ChangeResult, change);
    QFETCH(int, position);
    QFETCH(int, stored);
    QFETCH(qint64, rankFlags);

    RankedRace r;
    r.finish(1, 1, 10 * SECOND);
    r.finish(2, 1, 12 * SECOND);
    RankingsListModelEx &model = r.form();
    // Calculated before bib 3 finishes: otherwise its row would already be in the set, and
    // rankDisplay would have nothing new to enter.
    model.calcRanking(true);
    QVERIFY(model.isRankingValid());
    r.finish(3, 1, 11 * SECOND);
    const auto stop = r.events().getLast();
    Result row;
    r.events().calcEventTimes(QVariant(), 0, 0, 0, stop, false, row, nullptr, boost::none, 0, false, true);
    // Confirms that the last event was bib 3's finish. It has to come before the change, which may
    // clear the time or replace it.
    QCOMPARE(*row.RunTime, 11 * SECOND);
    change(r, row);

    QCOMPARE(model.rankDisplay(row, 0), position);
    // A set found invalid is calculated again by the ranking worker: its
    // rows are counted once it is through.
    DRAVO_TRY_VERIFY(model.isRankingValid());
    // Asked for after the wait, so the count and the lookup below use the set the model holds once
    // it is valid again.
    const QVariant idSet = model.idRankingSet();
    QCOMPARE(DravoTest::RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM Rankings WHERE idRankingSet = :s"),
                                         {{QStringLiteral(":s"), idSet}})
                 .toInt(),
             stored);
    // The cases with -1 must not get past here: they have no row to compare, and "no time" has no
    // RunTime to dereference.
    if (rankFlags >= 0) {
        const auto written = Biz::RankingsBiz().getElement(idSet, row.BibNumber, 1, Vek3Enum::QSTOP, boost::none);
        QVERIFY(written);
        QCOMPARE(written->getRankingFlag(), rankFlags);
        QCOMPARE(written->getNetTime(), *row.RunTime);
        // A second display of the same result answers the same position.
        QCOMPARE(model.rankDisplay(row, 0), position);
    }
}

void TestRankingDisplay::firstTakeLapsFinishAsksForACalculation()
{
    RankedRace r;
    r.finish(1, 1, 10 * SECOND);
    RankingsListModelEx &model = r.form();
    model.calcRanking(true);
    // The top row is still a lap row.
    auto lapRow = shownRow(1, 5 * SECOND);
    // Replaces the QSTOP channel set by shownRow, so the only row shown is one of channel 1 while
    // the result displayed below is a finish.
    lapRow->setLogicalChannel(1);
    model.updateList(EntityList<Ranking>{lapRow});
    r.race().prgPsegStart->lastLapsMode = Vek3Enum::TAKE_LAPS;
    Result row;
    r.events().calcEventTimes(QVariant(), 0, 0, 0, r.events().getLast(), false, row, nullptr, boost::none, 0, false,
                              true);
    QCOMPARE(model.rankDisplay(row, 0), 1);
    // Checked at once, without the wait of rankDisplayCases, because the model is expected to turn
    // valid again after a calculation.
    QVERIFY(!model.isRankingValid());
    r.race().prgPsegStart->lastLapsMode = Vek3Enum::NO_TAKE_LAPS;
}

void TestRankingDisplay::purgeAndNeighbours()
{
    RankedRace r;
    RankingsListModelEx &model = r.form();
    // Nothing has finished and nothing is calculated yet, so there is no row to take away and the
    // answer is false.
    QVERIFY(!model.rankPurge(0, 1, Vek3Enum::QSTOP, false, false));
    r.finish(1, 1, 10 * SECOND);
    r.finish(2, 1, 12 * SECOND, SQ_FLAG);
    r.finish(3, 1, 13 * SECOND);
    r.finish(4, 1, 14 * SECOND);
    // Clears only the SQ_FLAG bit and leaves the rest of the mask as it is. It is set before the
    // calculation, which then lists bib 2 although its finish has that flag.
    model.setRankNandbit(RankingsListModelEx::NAND_MASK & ~uint(SQ_FLAG));
    model.calcRanking(true);

    // In the rows shown: 1, 3, 4, then the disqualified 2.
    RankingsListModelEx::RankingPtr own, leader, previous, next;
    QCOMPARE(model.rankingPosition(3, 1, boost::none, boost::none, &own, &leader, &previous, &next), 2);
    QCOMPARE(leader->getBibNumber(), 1);
    QCOMPARE(previous->getBibNumber(), 1);
    QCOMPARE(next->getBibNumber(), 4);
    // The row below the last timed one is out: no next row.
    QCOMPARE(model.rankingPosition(4, 1, boost::none, boost::none, &own, &leader, &previous, &next), 3);
    QVERIFY(!next);

    RankingsListModelEx::RankingPtr found, first;
    // The lookup goes by position, where rankingPosition goes by bib: position 2 is bib 3, because
    // the faster bib 2 is listed last.
    QVERIFY(model.findRankInGroup(2, boost::none, &found, &first));
    QCOMPARE(found->getBibNumber(), 3);
    QCOMPARE(first->getBibNumber(), 1);
    QVERIFY(!model.findRankInGroup(9, boost::none, &found, &first));
    // Both pointers were filled by the call before, so this shows that a failed lookup empties
    // them instead of leaving the old rows.
    QVERIFY(!found && !first);

    QVERIFY(model.rankPurge(3, 1, Vek3Enum::QSTOP, false, false));
    QVERIFY(model.rankingChanged);
    QVERIFY(!Biz::RankingsBiz().getElement(model.idRankingSet(), 3, 1, Vek3Enum::QSTOP, boost::none));
    // Not valid: no purge, a calculation is asked for instead.
    model.rankingValid = false;
    QVERIFY(!model.rankPurge(4, 1, Vek3Enum::QSTOP, false, false));
    QVERIFY(Biz::RankingsBiz().getElement(model.idRankingSet(), 4, 1, Vek3Enum::QSTOP, boost::none));
}

// toBeInverted is how many of the leading ranks are reversed, toBeInserted limits the entries
// written, with a null QVariant for no limit, and extract leaves out the rows that were not
// reversed.
void TestRankingDisplay::reversedStartList_data()
{
    QTest::addColumn<EntityList<Ranking>>("rows");
    QTest::addColumn<int>("toBeInverted");
    QTest::addColumn<QVariant>("toBeInserted");
    QTest::addColumn<bool>("extract");
    QTest::addColumn<QVector<int>>("bibs");

    const EntityList<Ranking> ten = rankedRows(10);
    // Built anew instead of copied from ten: the lists hold pointers, so a changed row would
    // change in both.
    EntityList<Ranking> tieAt5 = rankedRows(10);
    // Bib 5 gets the 64 s of bib 4. Reversing four ranks would cut through this tie, so the case
    // expects five to be reversed.
    tieAt5[4]->setNetTime(tieAt5[3]->getNetTime());
    EntityList<Ranking> lastTwoTied = rankedRows(5);
    lastTwoTied[4]->setNetTime(lastTwoTied[3]->getNetTime());
    EntityList<Ranking> withOut = rankedRows(5);
    withOut[3]->setRankingFlag(Vek3Enum::QRANK_NA);
    // Bib 4 loses its time while bib 5 keeps its 65 s, so a flag alone is enough to count as out.
    // Of the four ranks asked for, only three can be reversed.
    withOut[3]->setNetTime(0);
    withOut[4]->setRankingFlag(Vek3Enum::QRANK_SQ);

    QTest::newRow("example") << ten << 4 << QVariant() << false << QVector<int>{4, 3, 2, 1, 5, 6, 7, 8, 9, 10};
    QTest::newRow("tie at rank 5") << tieAt5 << 4 << QVariant() << false
                                   << QVector<int>{5, 4, 3, 2, 1, 6, 7, 8, 9, 10};
    QTest::newRow("extract") << ten << 3 << QVariant() << true << QVector<int>{3, 2, 1};
    QTest::newRow("none reversed") << rankedRows(3) << 0 << QVariant() << false << QVector<int>{1, 2, 3};
    QTest::newRow("none reversed, extract") << ten << 0 << QVariant() << true << QVector<int>();
    QTest::newRow("more than the rows") << rankedRows(3) << 7 << QVariant() << false << QVector<int>{3, 2, 1};
    // The limit applies after the reversal: 5, 4, 3, 2, 1 is cut to 5, 4, 3. Limiting first would
    // give 3, 2, 1.
    QTest::newRow("limit 3 of 5 reversed") << ten << 5 << QVariant(3) << false << QVector<int>{5, 4, 3};
    // A limit of 0 is a real limit and writes nothing, unlike the null QVariant of the other
    // cases.
    QTest::newRow("limit 0") << ten << 5 << QVariant(0) << false << QVector<int>();
    // The limit of 4 falls between bibs 4 and 5, which share 64 s, so both are taken and five
    // entries are written.
    QTest::newRow("limit n-1, last two tied") << lastTwoTied << 0 << QVariant(4) << false
                                              << QVector<int>{1, 2, 3, 4, 5};
    // Out rows are never reversed; they follow in rank order.
    QTest::newRow("out rows") << withOut << 4 << QVariant() << false << QVector<int>{3, 2, 1, 4, 5};
    QTest::newRow("empty") << EntityList<Ranking>() << 4 << QVariant() << false << QVector<int>();
}

void TestRankingDisplay::reversedStartList()
{
    QFETCH(EntityList<Ranking>, rows);
    QFETCH(int, toBeInverted);
    QFETCH(QVariant, toBeInserted);
    QFETCH(bool, extract);
    QFETCH(QVector<int>, bibs);

    RankedRace r;
    r.form().updateList(rows);
    // True is expected in every case, also where no entry is written, as with no rows or a limit
    // of 0.
    QVERIFY(r.form().bibo(toBeInverted, toBeInserted, 2, extract));
    QCOMPARE(bibsOfRun(r, 2), bibs);
}

void TestRankingDisplay::reversedListsAppend()
{
    RankedRace r;
    r.form().updateList(rankedRows(3));
    QVERIFY(r.form().bibo(3, QVariant(), 2, false));
    // Bibs 4 to 6 with their ranks 4 to 6. The second list must count its row indexes on from 3
    // and reverse only its own rows.
    EntityList<Ranking> later = rankedRows(6).mid(3);
    r.form().updateList(later);
    QVERIFY(r.form().bibo(3, QVariant(), 2, false));
    QVector<qint64> indexes;
    for (const auto &entry : entriesOfRun(r, 2))
        indexes << entry->getRowIndex_();
    QCOMPARE(indexes, (QVector<qint64>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(bibsOfRun(r, 2), (QVector<int>{3, 2, 1, 6, 5, 4}));

    // A bib already in the run is refused: the list stops there, the
    // entries before stay, and the printer names the bib.
    r.form().updateList(EntityList<Ranking>{shownRow(7, 60 * SECOND), shownRow(5, 61 * SECOND),
                                            shownRow(8, 62 * SECOND)});
    // Declared before scope on purpose: locals are destroyed in reverse order, so the connection
    // ends before the list it writes to.
    QStringList printed;
    QObject scope; // the printer is the application's: the connection ends with the test
    connect(r.race().printer, &Printer::newText, &scope, [&](const QString &text) { printed << text; });
    // The messages have to be announced before the call that logs them.
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE constraint failed");
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE constraint failed");
    DravoTest::expectMessage(QtCriticalMsg, "RankingsListModelEx::bibo");
    // Nothing is reversed, so the rows go in as 7, 5, 8: bib 7 is written, bib 5 is already in the
    // run, and bib 8 is not reached.
    QVERIFY(!r.form().bibo(0, QVariant(), 2, false));
    QCOMPARE(bibsOfRun(r, 2), (QVector<int>{3, 2, 1, 6, 5, 4, 7}));
    QVERIFY(printed.join(QString()).contains(QStringLiteral("N.5")));
}

void TestRankingDisplay::pursuitList()
{
    RankedRace r;
    // 35 athletes a second apart; ranks 30 and 31 tie.
    EntityList<Ranking> rows = rankedRows(35);
    // Index 30 is bib 31, which gets the 90 s of bib 30. The limit of 30 below therefore yields 31
    // entries.
    rows[30]->setNetTime(rows[29]->getNetTime());
    // Rank 35 is three minutes behind, rank 34 out of the ranking.
    rows[34]->setNetTime(rows[0]->getNetTime() + 180 * SECOND);
    rows[33]->setRankingFlag(Vek3Enum::QRANK_NA);
    rows[33]->setNetTime(0);
    r.form().updateList(rows);
    QVERIFY(r.form().riduzorevList(30, 2));
    QCOMPARE(bibsOfRun(r, 2).size(), 31);

    // A null limit takes all ranked athletes. The gap is capped at 2:00, and the leader starts at
    // 10:00:00 on the date given, day first.
    QVERIFY(r.form().riduzorevList(QVariant(), 3, QString(), QStringLiteral("2:00"), QStringLiteral("10:00:00"),
                                   QStringLiteral("14/03/2026")));
    const auto entries = entriesOfRun(r, 3);
    // The athlete out of the ranking is no pursuit entry.
    QCOMPARE(entries.size(), 34);
    QCOMPARE(entries.first()->getReference_(), 1);
    QCOMPARE(entries.first()->getStartTime_(), QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    // The gap is a date and time counted from midnight on 1 January 1970; this turns it back into
    // seconds.
    const auto gapSeconds = [](const EntityPtr<Entities::StartingList> &entry) {
        return QDateTime(QDate(1970, 1, 1), QTime(0, 0)).secsTo(entry->getGap_());
    };
    QCOMPARE(gapSeconds(entries.at(1)), 1);
    // Bib 35 is 180 s behind the leader, 241 s against 61 s, and is held at the cap of 120 s.
    QCOMPARE(gapSeconds(entries.last()), 120);
    // The leader has no gap at all, not a gap of zero.
    QVERIFY(!entries.first()->getGap());
}

template struct DravoTest::Registration<TestRankingDisplay>;

#include "tst_rankingdisplay.moc"
