// The standing of a split and a lap time among the printed rows: ranks with
// ties, gaps to the best of the others, the start group, the printed row
// left out; the tables built once per list answering as the walk over
// every row does, and following a change of the list; and each run's lap
// records fetched from the events model once.

#include "testmain.h"

#include "pdfpairwisestanding.h"
#include "pdfrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "race/runningrace.h"
#include "reports/laptimescache.h"
#include "reports/pdfprinter.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The finish goes through the tests as a lap number of its own, the stop channel's number, so it
// can be a key beside laps 1, 2 and 3 without depending on how many laps a run has.
constexpr int FINISH = Vek3Enum::QSTOP;

// One printed row as the test tables write it. The bib alone identifies the run, because fill()
// puts each row in run 1.
struct Row
{
    int bib;
    // lap number -> {split, lap time}; -1 for a value the record lacks.
    QMap<int, QPair<qint64, qint64>> laps;
};

// Gives the records the shape the cache holds: a map keyed by the lap number as text, each entry
// repeating that number as LapValue. A value of -1 leaves its key out altogether, so {-1, -1}
// yields a record with LapValue only; a time of 0 is kept.
QVariantMap recordsOf(const Row &row)
{
    QVariantMap records;
    for (auto lap = row.laps.cbegin(); lap != row.laps.cend(); ++lap) {
        QVariantMap record{{"LapValue", lap.key()}};
        if (lap.value().first >= 0)
            record.insert("SplitTimeValue", lap.value().first);
        if (lap.value().second >= 0)
            record.insert("LapTimeValue", lap.value().second);
        records.insert(QString::number(lap.key()), record);
    }
    return records;
}

// The rows in run 1 with their records in the cache.
void fill(ReportsTest::ReportRows &rows, LapTimesCache &cache, const QVector<Row> &list)
{
    // The cache gets an entry for each listed run up front, so a standing can be computed without
    // asking the events model; standing() relies on this when it expects 0 fetches.
    for (const Row &row : list) {
        rows.append(row.bib, 1);
        cache.insert(LapTimesCache::key(row.bib, 1), recordsOf(row));
    }
}

// Puts rank and gap of both times into one string, so a single comparison covers all four numbers
// and a failure shows them together.
QString describe(const LapStanding &standing)
{
    return QStringLiteral("split %1 %2, lap %3 %4")
        .arg(standing.splitRank)
        .arg(standing.splitGap)
        .arg(standing.lapRank)
        .arg(standing.lapGap);
}

// Turns the tables' -1 back into an unset value. 0 stays a real time.
boost::optional<qint64> optionalTicks(qint64 value)
{
    return value >= 0 ? boost::optional<qint64>(value) : boost::none;
}

} // namespace

// Needed for addColumn() and QFETCH to carry the rows in a QVariant. The macro has to stand at
// global scope, after Row is complete.
Q_DECLARE_METATYPE(QVector<Row>)

class TestPdfLapStanding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The race is released here, while the test run is still going on, rather than with the
    // destruction of the test object.
    void cleanupTestCase() { m_race.reset(); }
    void standing_data();
    void standing();
    void tablesAnswerAsTheWalkOnRandomLists();
    void tablesFollowAChangeOfTheList();
    void lapTimesAreFetchedOncePerRun();

private:
    // One race serves all the tests: its groups decide which rows a group standing counts.
    // lapTimesAreFetchedOncePerRun() adds events to it, which the others don't notice because
    // their records come from caches they fill themselves.
    std::unique_ptr<ReportsTest::PdfRace> m_race;
};

void TestPdfLapStanding::initTestCase()
{
    m_race = std::make_unique<ReportsTest::PdfRace>();
    // Run 1: group 0 bibs 1-10, group 1 bibs 11-20 and 35-36, group 2 bibs 21-30.
    RunningRace &race = m_race->race();
    const QVariant idRace = race.getIdRace();
    using DravoTest::RaceFile;
    RaceFile::addGroupBib(RaceFile::addGroup(idRace, 1, 0), 1, 10);
    const QVariant second = RaceFile::addGroup(idRace, 1, 1);
    // Group 1 takes two separate ranges. Bibs 31 to 34 stay between them without a group, which
    // the "rows of no group" case needs.
    RaceFile::addGroupBib(second, 11, 20);
    RaceFile::addGroupBib(second, 35, 36);
    RaceFile::addGroupBib(RaceFile::addGroup(idRace, 1, 2), 21, 30);
    race.groupsModel->refresh();
    // Bib 36 ends the second range of group 1, so this shows that the refreshed model knows more
    // than a group's first range.
    QCOMPARE(race.groupsModel->getGroup(36, 1), boost::optional<uint>(1));
}

void TestPdfLapStanding::standing_data()
{
    QTest::addColumn<QVector<Row>>("rows");
    QTest::addColumn<int>("modelRow");
    QTest::addColumn<int>("lapNumber");
    QTest::addColumn<int>("group");
    QTest::addColumn<qint64>("ownSplit");
    QTest::addColumn<qint64>("ownLap");
    QTest::addColumn<QString>("standing");
    // Stands for "no start group"; group numbers begin at 0, so -1 cannot clash with one.
    const int none = -1;

    QTest::newRow("one row") << QVector<Row>{{1, {{1, {100, 50}}}}} << 0 << 1 << none << 100LL << 50LL
                             << "split 1 0, lap 1 0";
    const QVector<Row> tie{{1, {{1, {100, 40}}}}, {2, {{1, {100, 50}}}}, {3, {{1, {150, 40}}}}};
    QTest::newRow("tie: first") << tie << 0 << 1 << none << 100LL << 40LL << "split 1 0, lap 1 0";
    // Both other rows have lap time 40 against the row's own 50, so two are ahead: rank 3, not 2,
    // with gap 50 - 40 = 10. The equal split of 100 costs nothing.
    QTest::newRow("tie: second") << tie << 1 << 1 << none << 100LL << 50LL << "split 1 0, lap 3 10";
    QTest::newRow("behind a tie: third") << tie << 2 << 1 << none << 150LL << 40LL << "split 3 50, lap 1 0";

    const QVector<Row> groups{{1, {{1, {100, 10}}}}, {2, {{1, {120, 10}}}}, {11, {{1, {50, 10}}}}};
    QTest::newRow("another group's better row") << groups << 1 << 1 << 0 << 120LL << 10LL << "split 2 20, lap 1 0";
    // Without a group bib 11 counts as well: 100 and 50 are both ahead of 120, giving rank 3 and a
    // gap of 120 - 50 = 70. Within group 0 only the 100 was ahead.
    QTest::newRow("no group: every row") << groups << 1 << 1 << none << 120LL << 10LL << "split 3 70, lap 1 0";
    // Bib 1 belongs to group 0 but is measured against group 1, so bib 11's 50 is ahead of its
    // 100. The group asked for decides, not the group of the printed row.
    QTest::newRow("the printed row outside the group")
        << groups << 0 << 1 << 1 << 100LL << 10LL << "split 2 50, lap 1 0";
    QTest::newRow("a group without rows") << groups << 0 << 1 << 2 << 100LL << 10LL << "split 1 0, lap 1 0";
    const QVector<Row> ungrouped{{31, {{1, {100, 10}}}}, {32, {{1, {50, 10}}}}};
    QTest::newRow("rows of no group") << ungrouped << 0 << 1 << 0 << 100LL << 10LL << "split 1 0, lap 1 0";

    // An unset own time gets rank 1 and gap 0 even though the other row has a quicker one.
    QTest::newRow("own split unset") << QVector<Row>{{1, {{1, {100, 10}}}}, {2, {{1, {50, 5}}}}} << 0 << 1 << none
                                     << -1LL << -1LL << "split 1 0, lap 1 0";
    // The own values passed in, 200 and 30, differ from the 100 and 10 recorded for the same row.
    // Were that record counted, the split would be third with gap 100 instead of second with gap
    // 50.
    QTest::newRow("the printed row's records never count")
        << QVector<Row>{{1, {{1, {100, 10}}}}, {2, {{1, {150, 20}}}}} << 0 << 1 << none << 200LL << 30LL
        << "split 2 50, lap 2 10";
    QTest::newRow("a run lacking the lap") << QVector<Row>{{1, {{1, {100, 10}}}}, {2, {{2, {50, 5}}}}} << 0 << 1
                                           << none << 100LL << 10LL << "split 1 0, lap 1 0";
    QTest::newRow("a record lacking its values")
        << QVector<Row>{{1, {{1, {100, 10}}}}, {2, {{1, {-1, -1}}}}} << 0 << 1 << none << 100LL << 10LL
        << "split 1 0, lap 1 0";
    // Bib 3's lap 1 time of 10 would beat both finishes but is no finish. Only bib 2's 250 is
    // ahead of 300, and the equal lap times of 200 share rank 1.
    QTest::newRow("finishes only with finishes")
        << QVector<Row>{{1, {{1, {100, 100}}, {FINISH, {300, 200}}}}, {2, {{1, {50, 50}}, {FINISH, {250, 200}}}},
                        {3, {{1, {10, 10}}}}}
        << 0 << FINISH << none << 300LL << 200LL << "split 2 50, lap 1 0";
}

void TestPdfLapStanding::standing()
{
    QFETCH(QVector<Row>, rows);
    QFETCH(int, modelRow);
    QFETCH(int, lapNumber);
    QFETCH(int, group);
    QFETCH(qint64, ownSplit);
    QFETCH(qint64, ownLap);
    QFETCH(QString, standing);
    ReportsTest::ReportRows list;
    LapTimesCache cache;
    fill(list, cache, rows);
    const boost::optional<int> rowGroup = group >= 0 ? boost::optional<int>(group) : boost::none;
    const LapStanding tables = PDFPrinter::computeLapStanding(list.proxy(), cache, modelRow, lapNumber, rowGroup,
                                                              optionalTicks(ownSplit), optionalTicks(ownLap));
    QCOMPARE(describe(tables), standing);
    // The walk has to give the expected text too, which checks it as the yardstick for the random
    // lists.
    const LapStanding walk = ReportsTest::pairwiseStanding(*list.proxy(), cache, modelRow, lapNumber, rowGroup,
                                                           optionalTicks(ownSplit), optionalTicks(ownLap));
    QCOMPARE(describe(walk), standing);
    QCOMPARE(cache.fetches(), 0);
}

void TestPdfLapStanding::tablesAnswerAsTheWalkOnRandomLists()
{
    const QVector<int> lapNumbers{1, 2, 3, FINISH};
    const QVector<boost::optional<int>> groups{boost::none, 0, 1, 2, 7};
    for (quint32 seed = 1; seed <= 40; ++seed) {
        // Seeded with the loop number, so a failing list can be built again from the seed in the
        // message. Any added, removed or reordered draw changes all the lists that follow it.
        QRandomGenerator random(seed);
        // Few distinct values, so that ties are common.
        const auto value = [&]() -> QVariant {
            // One value in 20 is missing and one in 20 is text that is no number; the rest are
            // whole thousands from 1000 to 11000, as the upper bound is exclusive.
            const int kind = random.bounded(20);
            if (kind == 0)
                return QVariant();
            if (kind == 1)
                return QStringLiteral("n/a");
            return qint64(random.bounded(1, 12)) * 1000;
        };
        ReportsTest::ReportRows list;
        LapTimesCache cache;
        const int count = random.bounded(1, 30);
        for (int i = 0; i < count; ++i) {
            // Bibs run from 1 to 39 and so include some without a group; repeated bibs and runs
            // are wanted.
            const int bib = random.bounded(1, 40);
            const int run = random.bounded(1, 3);
            list.append(bib, run);
            QVariantMap records;
            for (int lap : lapNumbers) {
                if (random.bounded(5) == 0)
                    continue;
                // Now and then a record under another lap's key.
                const int lapValue = random.bounded(10) == 0 ? lapNumbers.at(random.bounded(4)) : lap;
                QVariantMap record{{"LapValue", lapValue}};
                const QVariant split = value();
                if (split.isValid())
                    record.insert("SplitTimeValue", split);
                const QVariant lapTime = value();
                if (lapTime.isValid())
                    record.insert("LapTimeValue", lapTime);
                records.insert(QString::number(lap), record);
            }
            // A run listed twice keeps its first records.
            if (!cache.find(LapTimesCache::key(bib, run)))
                cache.insert(LapTimesCache::key(bib, run), records);
        }
        // Starts at -1, which is no row's number, so both ways must also agree when there is no
        // printed row to leave out.
        for (int modelRow = -1; modelRow < count; ++modelRow) {
            for (int lap : lapNumbers) {
                for (const boost::optional<int> &group : groups) {
                    // Drawn apart from the row's own record and from a wider range, 0 to 12000, so
                    // an own time can be ahead of or behind every recorded one.
                    const boost::optional<qint64> ownSplit =
                        random.bounded(6) == 0 ? boost::none : boost::optional<qint64>(random.bounded(0, 13) * 1000);
                    const boost::optional<qint64> ownLap =
                        random.bounded(6) == 0 ? boost::none : boost::optional<qint64>(random.bounded(0, 13) * 1000);
                    const QString tables = describe(
                        PDFPrinter::computeLapStanding(list.proxy(), cache, modelRow, lap, group, ownSplit, ownLap));
                    const QString walk = describe(
                        ReportsTest::pairwiseStanding(*list.proxy(), cache, modelRow, lap, group, ownSplit, ownLap));
                    if (tables != walk)
                        QFAIL(qPrintable(QStringLiteral("seed %1, row %2, lap %3, group %4: %5, the walk %6")
                                             .arg(seed)
                                             .arg(modelRow)
                                             .arg(lap)
                                             .arg(group ? QString::number(*group) : QStringLiteral("none"))
                                             .arg(tables, walk)));
                }
            }
        }
        QCOMPARE(cache.fetches(), 0);
    }
}

void TestPdfLapStanding::tablesFollowAChangeOfTheList()
{
    ReportsTest::ReportRows list;
    LapTimesCache cache;
    fill(list, cache, {{1, {{1, {100, 10}}}}, {2, {{1, {150, 10}}}}, {3, {{1, {120, 10}}}}});
    // Always asks for row 0 with the values 100 and 10. That row is bib 1's only until the list is
    // sorted.
    const auto standingOfBibOne = [&] {
        return describe(PDFPrinter::computeLapStanding(list.proxy(), cache, 0, 1, boost::none, 100, 10));
    };
    // Asked before any change, so that the later calls meet a list that has already been
    // evaluated.
    QCOMPARE(standingOfBibOne(), QStringLiteral("split 1 0, lap 1 0"));

    // A row appended.
    cache.insert(LapTimesCache::key(4, 1), recordsOf({4, {{1, {90, 10}}}}));
    list.append(4, 1);
    // Bib 4's 90 is now ahead of 100: rank 2, gap 10. Its lap time of 10 only ties.
    QCOMPARE(standingOfBibOne(), QStringLiteral("split 2 10, lap 1 0"));
    // A row's bib changed.
    cache.insert(LapTimesCache::key(5, 1), recordsOf({5, {{1, {60, 5}}}}));
    list.source().item(1)->setData(5, Qt::UserRole + 1);
    // Splits 60 and 90 are ahead of 100, so rank 3 with gap 40 to the 60; the lap time of 5 makes
    // 10 second by 5.
    QCOMPARE(standingOfBibOne(), QStringLiteral("split 3 40, lap 2 5"));
    // The list sorted another way (5, 4, 3, 1): row 0, left out, is bib 5's.
    list.proxy()->setSortRoleName("BibNumber");
    list.proxy()->setSortOrder(Qt::DescendingOrder);
    // Bib 5's 60 is left out with row 0, so only the 90 is ahead. Bib 1's own record now counts
    // among the others, but ties with 100.
    QCOMPARE(standingOfBibOne(), QStringLiteral("split 2 10, lap 1 0"));
    QCOMPARE(describe(PDFPrinter::computeLapStanding(list.proxy(), cache, 0, 1, boost::none, 60, 5)),
             QStringLiteral("split 1 0, lap 1 0"));
    // New records for a run read before.
    cache.insert(LapTimesCache::key(4, 1), recordsOf({4, {{1, {30, 1}}}}));
    // Only the cache changed, not the list: bib 4's 30 and 1 put 60 and 5 second, by 30 and 4.
    QCOMPARE(describe(PDFPrinter::computeLapStanding(list.proxy(), cache, 0, 1, boost::none, 60, 5)),
             QStringLiteral("split 2 30, lap 2 4"));
    // The list emptied.
    list.source().clear();
    QCOMPARE(describe(PDFPrinter::computeLapStanding(list.proxy(), cache, 0, 1, boost::none, 60, 5)),
             QStringLiteral("split 1 0, lap 1 0"));
}

void TestPdfLapStanding::lapTimesAreFetchedOncePerRun()
{
    using namespace Wenlo::Vek3::UI::EventBits;
    RunningRace &race = m_race->race();
    EventsListModelEx &events = *race.eventsModel;
    constexpr qint64 SECOND = 50000;
    constexpr qint64 START = 36000 * SECOND;
    QVERIFY(events.add(RaceTest::makeEvent(race, 12, 2, Vek3Enum::QSTART, START, START_BIT_FLAG)));
    QVERIFY(events.add(RaceTest::makeEvent(race, 12, 2, FINISH, START + 25 * SECOND, STOP_BIT_FLAG)));

    LapTimesCache cache;
    QCOMPARE(LapTimesCache::key(12, 2), QStringLiteral("12_2"));
    const QVariantMap laps = PDFPrinter::cachedLapTimes(cache, 12, 2);
    QCOMPARE(cache.fetches(), 1);
    const QVariantMap finish = laps.value(QString::number(FINISH)).toMap();
    QCOMPARE(finish.value("LapValue").toInt(), FINISH);
    QCOMPARE(finish.value("SplitTimeValue").toLongLong(), 25 * SECOND);
    // The second request returns the same records and leaves the count at 1, so it was answered
    // from the cache.
    QCOMPARE(PDFPrinter::cachedLapTimes(cache, 12, 2), laps);
    QCOMPARE(cache.fetches(), 1);

    // A run without records is asked once too.
    QVERIFY(PDFPrinter::cachedLapTimes(cache, 13, 2).isEmpty());
    // An empty answer is remembered like any other; otherwise this second call would raise the
    // count to 3.
    QVERIFY(PDFPrinter::cachedLapTimes(cache, 13, 2).isEmpty());
    QCOMPARE(cache.fetches(), 2);

    // A list of both runs, each read once for every lap's standing.
    ReportsTest::ReportRows list;
    list.append(12, 2);
    list.append(13, 2);
    // Bib 12's run is listed twice on purpose, as rows 0 and 2.
    list.append(12, 2);
    for (int lap : {1, 2, FINISH})
        for (int row = 0; row < 3; ++row)
            PDFPrinter::computeLapStanding(list.proxy(), cache, row, lap, boost::none, 25 * SECOND, boost::none);
    // Row 0 is left out by its position, not by its bib, so row 2 still counts with the same run's
    // finish of 25 seconds. The own 26 seconds are second by one SECOND; the unset lap time gives
    // rank 1.
    QCOMPARE(describe(PDFPrinter::computeLapStanding(list.proxy(), cache, 0, FINISH, boost::none, 26 * SECOND,
                                                     boost::none)),
             QStringLiteral("split 2 %1, lap 1 0").arg(SECOND));
    QCOMPARE(cache.fetches(), 2);
}

template struct DravoTest::Registration<TestPdfLapStanding>;

#include "tst_pdflapstanding.moc"
