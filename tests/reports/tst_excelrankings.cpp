// The rankings export on the race's own ranking list, read back with
// openpyxl: the form's captions with "Name" and "Group" after them, the
// run and gap columns, the "*" mark, a disqualified row, a surname alone,
// the penalty column of a show-jumping race (with the penalty's fraction),
// a speed ranking with its numbers, and the track of a two-lane race.

#include "testmain.h"

#include "exportfixture.h"
#include "workbookreadback.h"

#include "entities/dtenum.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/rankingslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include "racefile.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;

namespace {

// Net times are whole ticks, 50000 to the second.
constexpr qint64 SECOND = 50000;
// Multiplying before dividing keeps the fraction: 50000 * 23 / 100 is 11500, while 23 / 100 alone
// would be 0 in integers. The sum is 3061500 ticks, or 61.23 s.
constexpr qint64 LEADER = 61 * SECOND + SECOND * 23 / 100;
constexpr qint64 SECOND_PLACE = 62 * SECOND;

// One row of the list under test. Rows are filled by position, so the order of the fields matters;
// the defaults let a plain finisher give just rank, bib and time. In speedRanking() the penalty
// field carries the speed.
struct Ranked
{
    int rank;
    qint64 bib;
    qint64 netTime;
    qint64 rankFlags = 0;
    double penalty = 0;
    qint64 eventFlags = 0;
};

} // namespace

// Each test has the same path: init() builds a fresh fixture with three athletes, ranking() fills
// the race's model and picks the proxy, exported() writes that proxy to a workbook and reads it
// back. Expected times come from the DateTime display functions, so the tests check which value
// lands in which cell rather than how a time is formatted.
class TestExcelRankings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void captionsRunGapAndMarks();
    void showJumpingPenaltyKeepsItsFraction();
    void speedRanking_data();
    void speedRanking();
    void twoLaneTrack();

private:
    SortFilterProxyModel *ranking(const QVector<Ranked> &rows);
    WorkbookReadBack exported(const QVariantList &header, bool runVisible, bool speed, bool speedBase, bool gap,
                              bool group);

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<ExportFixture> m_fixture;
    // Set by ranking() and read by exported(), so ranking() has to run first. It is never deleted
    // here, only cleared along with the fixture.
    SortFilterProxyModel *m_proxy = nullptr;
};

void TestExcelRankings::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestExcelRankings::init()
{
    m_fixture = std::make_unique<ExportFixture>();
    m_fixture->race().setPointPrecision(Vek3Enum::POINT_PRECISION_CEN);
    m_fixture->addAthlete(qint64(5), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // No first name: the exported name must be "Bianchi" alone, with no space after it.
    m_fixture->addAthlete(qint64(6), QStringLiteral("Bianchi"), QString());
    m_fixture->addAthlete(qint64(7), QStringLiteral("Verdi"), QStringLiteral("Luca"));
}

void TestExcelRankings::cleanup()
{
    // A failed QVERIFY leaves a test early, so a program lent to the race is also taken back here,
    // before the fixture goes.
    if (m_fixture)
        m_fixture->race().lendProgram(nullptr);
    m_fixture.reset();
    m_proxy = nullptr;
}

void TestExcelRankings::cleanupTestCase()
{
    m_shared.reset();
}

// Builds one entity for each row, under a new key and always in run 1, and hands the list to the
// race's own model. The proxy is returned so that callers can verify it is not null.
SortFilterProxyModel *TestExcelRankings::ranking(const QVector<Ranked> &rows)
{
    Entities::EntityList<Entities::Ranking> list;
    for (const Ranked &row : rows) {
        auto ranking = Entities::EntityPtr<Entities::Ranking>::create(DravoTest::RaceFile::newKey());
        ranking->setBibNumber(row.bib);
        ranking->setRun(1);
        ranking->setLogicalChannel(Vek3Enum::QSTOP);
        ranking->setNetTime(row.netTime);
        ranking->setPenalty(row.penalty);
        ranking->setRankingFlag(row.rankFlags);
        ranking->setFlag(row.eventFlags);
        ranking->setRank(row.rank);
        list.append(ranking);
    }
    m_fixture->race().rankingModel->updateList(list);
    m_proxy = m_fixture->proxy("RankingProxyModel", m_fixture->race().rankingModel);
    return m_proxy;
}

WorkbookReadBack TestExcelRankings::exported(const QVariantList &header, bool runVisible, bool speed,
                                             bool speedBase, bool gap, bool group)
{
    const QString path = m_fixture->path(QStringLiteral("ranking.xlsx"));
    // A failed export is turned into a read-back without a path, so the tests have a single result
    // to check.
    if (!m_fixture->excel().exportToExcelRankings(header, m_proxy, runVisible, speed, speedBase, gap, group, path))
        return WorkbookReadBack(QString());
    return WorkbookReadBack(path);
}

void TestExcelRankings::captionsRunGapAndMarks()
{
    // One row for each case: a plain leader, a time that carries the "*" mark, and a disqualified
    // rider with no time.
    QVERIFY(ranking({{1, 5, LEADER},
                     {2, 6, SECOND_PLACE, Vek3Enum::QRANK_JG},
                     {3, 7, 0, Vek3Enum::QRANK_SQ}}));
    QCOMPARE(m_proxy->count(), 3);
    const WorkbookReadBack back = exported({"Pos", "Bib", "Run", "Time", "Gap"}, true, false, false, true, true);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.row(1), (QStringList{"Pos", "Bib", "Run", "Time", "Gap", "Name", "Group"}));
    // The leader's gap is empty; the group role is present and empty.
    QCOMPARE(back.row(2), (QStringList{"1", "5", "1", DateTime::displayNetTime(LEADER, 0), "", "Rossi Mario", ""}));
    // The gap is counted from the leader: 3100000 - 3061500 = 38500 ticks, or 0.77 s.
    QCOMPARE(back.row(3), (QStringList{"2", "6", "1", DateTime::displayNetTime(SECOND_PLACE, 0) + "*",
                                       DateTime::displayTimeGap(SECOND_PLACE - LEADER, 0), "Bianchi", ""}));
    // mid(1) leaves the rank cell out of the comparison. ABSENT is kept apart from "": the
    // disqualified row has no gap cell, while the leader's is there but empty.
    QCOMPARE(back.row(4).mid(1), (QStringList{"7", "1", "DSQ", ABSENT, "Verdi Luca", ""}));
}

void TestExcelRankings::showJumpingPenaltyKeepsItsFraction()
{
    m_fixture->race().setProgramType(RunningRace::SHOW_JUMPING);
    // The disqualified row is given a penalty of 4, so its missing penalty cell follows from the
    // disqualification and not from a zero.
    QVERIFY(ranking({{1, 5, LEADER, 0, 1.5}, {2, 7, 0, Vek3Enum::QRANK_SQ, 4}}));
    const WorkbookReadBack back = exported({"Pos", "Bib", "Pen", "Time", "Gap"}, false, false, false, true, false);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.row(1), (QStringList{"Pos", "Bib", "Pen", "Time", "Gap", "Name"}));
    const QString penalty = DateTime::displayPenalty(1.5, Vek3Enum::QFMT_RUNNING);
    // Makes sure that 1.5 and 1 are displayed differently; otherwise an export that dropped the
    // fraction would pass the next compare.
    QVERIFY(penalty != DateTime::displayPenalty(1, Vek3Enum::QFMT_RUNNING));
    QCOMPARE(back.row(2), (QStringList{"1", "5", penalty, DateTime::displayNetTime(LEADER, 0), "", "Rossi Mario"}));
    // Disqualified: no penalty, no gap.
    QCOMPARE(back.row(3).mid(1), (QStringList{"7", ABSENT, "DSQ", ABSENT, "Verdi Luca"}));
}

void TestExcelRankings::speedRanking_data()
{
    QTest::addColumn<bool>("speedBase");
    QTest::newRow("speeds as numbers") << true;
    QTest::newRow("speeds as times") << false;
}

// The same rows are exported under both settings. With speedBase the cell shows the penalty field,
// 87.5 as "87.500"; without it, the net time.
void TestExcelRankings::speedRanking()
{
    QFETCH(bool, speedBase);
    QVERIFY(ranking({{1, 5, LEADER, 0, 87.5}, {2, 6, SECOND_PLACE, 0, 0}, {3, 7, 0, Vek3Enum::QRANK_NA}}));
    const WorkbookReadBack back = exported({"Pos", "Bib", "Speed"}, false, true, speedBase, false, false);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.row(1), (QStringList{"Pos", "Bib", "Speed", "Name"}));
    QCOMPARE(back.row(2).mid(1, 2),
             (QStringList{"5", speedBase ? QStringLiteral("87.500") : DateTime::displayNetTime(LEADER, 0)}));
    // A speed of 0 is written as "0.000", not left blank.
    QCOMPARE(back.row(3).mid(1, 2),
             (QStringList{"6", speedBase ? QStringLiteral("0.000") : DateTime::displayNetTime(SECOND_PLACE, 0)}));
    // The status replaces the value under both settings, so this row does not depend on speedBase.
    QCOMPARE(back.row(4).mid(1), (QStringList{"7", "DNF", "Verdi Luca"}));
}

void TestExcelRankings::twoLaneTrack()
{
    RunningRace &race = m_fixture->race();
    // A local of this test, lent to the race by pointer, so the race must give it up before the
    // function ends.
    PrgDualTimer dualTimer(&race);
    dualTimer.trackColor.set(QVariantMap{{"0", DTEnum::RED}, {"1", DTEnum::BLUE}});
    race.setProgramType(RunningRace::DUAL_TIMER);
    race.lendProgram(&dualTimer);
    // The third row has neither track flag, which covers the case without a colour.
    QVERIFY(ranking({{1, 5, LEADER, 0, 0, EventBits::QPISTA_R},
                     {2, 6, SECOND_PLACE, 0, 0, EventBits::QPISTA_B},
                     {3, 7, SECOND_PLACE + SECOND}}));
    const WorkbookReadBack back = exported({"Pos", "Bib", "Time"}, false, false, false, false, false);
    // Taken back as soon as the export is done, ahead of the checks, which may return early.
    race.lendProgram(nullptr);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    // The track's column has no caption: "Name" follows the form's captions.
    QCOMPARE(back.row(1), (QStringList{"Pos", "Bib", "Time", "Name"}));
    // mid(3) skips position, bib and time, leaving the track and then the name.
    QCOMPARE(back.row(2).mid(3), (QStringList{"RED", "Rossi Mario"}));
    QCOMPARE(back.row(3).mid(3), (QStringList{"BLUE", "Bianchi"}));
    QCOMPARE(back.row(4).mid(3), (QStringList{ABSENT, "Verdi Luca"}));
}

template struct DravoTest::Registration<TestExcelRankings>;

#include "tst_excelrankings.moc"
