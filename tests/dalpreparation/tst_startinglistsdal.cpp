// Starting lists: the next automatic start by the instant each row is due,
// the not-started filter, deterministic look-ups and clean-ups scoped to
// their race.

#include "testmain.h"

#include "preparationseed.h"
#include "racefile.h"

#include "dal/qxorm/startinglistsdal.h"
#include "entities/athlete.h"
#include "entities/startinglist.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DalPreparationTest::PreparationSeed;
using DravoTest::RaceFile;

namespace {

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 7, 6), QTime(hour, minute, second));
}

// Writes around the DAL. SQL cannot bind a column name as a parameter, so it is put into the text,
// while the value and the key are bound.
void setColumn(const QVariant &idStartingList, const QString &column, const QVariant &value)
{
    // column is one of the tests' own fixed names.
    RaceFile::exec(QStringLiteral("UPDATE StartingLists SET %1 = :value WHERE idStartingList = :id").arg(column),
                   {{QStringLiteral(":value"), value}, {QStringLiteral(":id"), idStartingList}});
}

// Keeps the order of the rows, so comparing the result checks the sorting along with the
// selection.
QList<qint64> bibsOf(const Entities::EntityList<Entities::StartingList> &rows)
{
    QList<qint64> bibs;
    for (const auto &row : rows)
        bibs.append(row->getBibNumber_());
    return bibs;
}

} // namespace

// The tests seed through PreparationSeed, change single columns with setColumn and read through
// StartingListsDal. For getNextAutoStart a row is due at its own fixed start time, or at the start
// of its reference bib in the same run plus its gap; among rows not yet started the earliest
// instant wins, and the lower bib on a tie.
class TestStartingListsDal : public QObject
{
    Q_OBJECT

private slots:
    void nextAutoStartIsTheOneDueFirst();
    void nextAutoStartComparesTheInstants_data();
    void nextAutoStartComparesTheInstants();
    void nextAutoStartNeedsAValidReferenceStart_data();
    void nextAutoStartNeedsAValidReferenceStart();
    void nextAutoStartTieGoesToTheLowerBib();
    void listFilterNotStartedKeepsInvalidStarts();
    void rowsWithoutRelationsMatchTheRelationRead_data();
    void rowsWithoutRelationsMatchTheRelationRead();
    void getByAthleteTakesTheFirstInListOrder();
    void getElementMatchesTheHeatWhenGiven();
    void rowIndexCounters();
    void removeEmptyValuesStaysInItsRace();
};

// The due instants are 10:00:10 for bib 3, 10:00:30 for bib 2 and 10:00:40 for bib 4. The test
// records the start of each answer in turn and expects 3, 2, 4 and then null, so going by bib or
// by insertion would fail.
void TestStartingListsDal::nextAutoStartIsTheOneDueFirst()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    // Bib 1 started at 10:00:00; bib 2 starts 30 s after bib 1; bibs 3 and
    // 4 have fixed times either side of bib 2's instant.
    PreparationSeed::addStartingList(race, 1, 1, QVariant(), at(10, 0, 0));
    // The reference instant is kept in ticks, because a row with a gap is answered in ticks; one
    // second is 50000 of them.
    const qint64 referenceStart = PreparationSeed::ticksOf(at(10, 0, 0));
    PreparationSeed::addStart(race, 1, 1, referenceStart);
    PreparationSeed::addStartingList(race, 2, 1, QVariant(), QDateTime(), PreparationSeed::gapOf(30), 1);
    PreparationSeed::addStartingList(race, 3, 1, QVariant(), at(10, 0, 10));
    PreparationSeed::addStartingList(race, 4, 1, QVariant(), at(10, 0, 40));
    // Another race due earlier does not count.
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    PreparationSeed::addStartingList(other, 9, 1, QVariant(), at(9, 0, 0));

    Dal_QxORM::StartingListsDal dal;
    auto next = dal.getNextAutoStart(race);
    QVERIFY(next);
    QCOMPARE(next->getBibNumber_(), 3);
    QCOMPARE(next->getRun_(), 1);
    QCOMPARE(next->getStartTime_(), at(10, 0, 10));
    // A row with a fixed time comes back with StartTime set and Aux unset; for a row with a gap it
    // is the other way round.
    QVERIFY(!next->getAux());
    QVERIFY(next->getidStartingList().isNull());

    PreparationSeed::addStart(race, 3, 1, PreparationSeed::ticksOf(at(10, 0, 10)));
    next = dal.getNextAutoStart(race);
    QCOMPARE(next->getBibNumber_(), 2);
    QVERIFY(!next->getStartTime());
    // Aux is the start of the reference plus the gap: 30 * 50000 = 1500000 ticks after 10:00:00.
    QCOMPARE(next->getAux_(), referenceStart + 30 * 50000);

    PreparationSeed::addStart(race, 2, 1, referenceStart + 30 * 50000);
    QCOMPARE(dal.getNextAutoStart(race)->getBibNumber_(), 4);
    PreparationSeed::addStart(race, 4, 1, PreparationSeed::ticksOf(at(10, 0, 40)));
    QVERIFY(dal.getNextAutoStart(race).isNull());
}

void TestStartingListsDal::nextAutoStartComparesTheInstants_data()
{
    QTest::addColumn<QTime>("fixedStart");
    QTest::addColumn<qint64>("expectedBib");
    // The reference started at 10:00:00.250; bib 2 is due 30 s later.
    QTest::newRow("fixed a second earlier") << QTime(10, 0, 29, 250) << qint64(3);
    // The due instant is 10:00:30.250. Cut to whole seconds, 30.249 and 30.250 would tie and the
    // lower bib 2 would win, so bib 3 comes out only if milliseconds count.
    QTest::newRow("fixed a millisecond earlier") << QTime(10, 0, 30, 249) << qint64(3);
    QTest::newRow("fixed a millisecond later") << QTime(10, 0, 30, 251) << qint64(2);
    QTest::newRow("same instant, lower bib") << QTime(10, 0, 30, 250) << qint64(2);
}

void TestStartingListsDal::nextAutoStartComparesTheInstants()
{
    QFETCH(QTime, fixedStart);
    QFETCH(qint64, expectedBib);
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    // Bib 1 has its start recorded below, so it serves as reference only and is no candidate
    // itself.
    PreparationSeed::addStartingList(race, 1, 1);
    PreparationSeed::addStart(race, 1, 1, PreparationSeed::ticksOf(QDateTime(QDate(2024, 7, 6), QTime(10, 0, 0, 250))));
    PreparationSeed::addStartingList(race, 2, 1, QVariant(), QDateTime(), PreparationSeed::gapOf(30), 1);
    PreparationSeed::addStartingList(race, 3, 1, QVariant(), QDateTime(QDate(2024, 7, 6), fixedStart));
    QCOMPARE(Dal_QxORM::StartingListsDal().getNextAutoStart(race)->getBibNumber_(), expectedBib);
}

void TestStartingListsDal::nextAutoStartNeedsAValidReferenceStart_data()
{
    // Apart from 0, each flag is a single bit on the start of the reference. A start with 0 or 128
    // still gives bib 2 an instant; one with 32, 32768, 524288 or 1048576 does not.
    QTest::addColumn<qint64>("flag");
    QTest::addColumn<bool>("due");
    QTest::newRow("plain start") << qint64(0) << true;
    QTest::newRow("did not start") << qint64(128) << true;
    QTest::newRow("annulled") << qint64(32) << false;
    QTest::newRow("skipped") << qint64(32768) << false;
    QTest::newRow("forerunner") << qint64(524288) << false;
    QTest::newRow("used forerunner") << qint64(1048576) << false;
}

void TestStartingListsDal::nextAutoStartNeedsAValidReferenceStart()
{
    QFETCH(qint64, flag);
    QFETCH(bool, due);
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    PreparationSeed::addStartingList(race, 1, 1);
    PreparationSeed::addStartingList(race, 2, 1, QVariant(), QDateTime(), PreparationSeed::gapOf(5), 1);
    PreparationSeed::addStart(race, 1, 1, 1000, flag);
    // A start of the reference in another run does not count.
    PreparationSeed::addStart(race, 1, 2, 1000);

    const auto next = Dal_QxORM::StartingListsDal().getNextAutoStart(race);
    // Without a usable start of the reference there is no instant to work out for bib 2, so the
    // answer is null; the row is not treated as due at once.
    QCOMPARE(!next.isNull(), due);
    if (due)
        QCOMPARE(next->getAux_(), 1000 + 5 * 50000);
}

void TestStartingListsDal::nextAutoStartTieGoesToTheLowerBib()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    PreparationSeed::addStartingList(race, 1, 1);
    PreparationSeed::addStart(race, 1, 1, 7000);
    // Bib 8 is inserted before bib 5 and both fall due at 7000 + 20 * 50000 = 1007000, so taking
    // the first row found would give 8.
    PreparationSeed::addStartingList(race, 8, 1, QVariant(), QDateTime(), PreparationSeed::gapOf(20), 1);
    PreparationSeed::addStartingList(race, 5, 1, QVariant(), QDateTime(), PreparationSeed::gapOf(20), 1);
    QCOMPARE(Dal_QxORM::StartingListsDal().getNextAutoStart(race)->getBibNumber_(), 5);
}

void TestStartingListsDal::listFilterNotStartedKeepsInvalidStarts()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    for (qint64 bib = 1; bib <= 4; ++bib)
        PreparationSeed::addStartingList(race, bib, 1);
    // A second row for bib 1, in run 2 and heat 3, gives the run and heat filters something to
    // tell apart.
    const QVariant run2 = PreparationSeed::addStartingList(race, 1, 2);
    setColumn(run2, QStringLiteral("Heat"), 3);
    PreparationSeed::addStart(race, 1, 1, 100);          // started
    PreparationSeed::addStart(race, 2, 1, 100, 32);      // annulled start only
    PreparationSeed::addStart(race, 3, 2, 100);          // started in another run

    Dal_QxORM::StartingListsDal dal;
    // Bib 1 drops out. Bib 2 stays because its only start has flag 32, bib 3 because its start
    // belongs to run 2, and bib 4 has none.
    QCOMPARE(bibsOf(dal.listFilter(race, 1, boost::none, true)), (QList<qint64>{2, 3, 4}));
    QCOMPARE(bibsOf(dal.listFilter(race, 1, boost::none, false)), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(bibsOf(dal.listFilter(race, 2, 3, false)), (QList<qint64>{1}));
    QCOMPARE(bibsOf(dal.listFilter(race, 2, 4, false)), QList<qint64>());
    // boost::none lifts a filter: four rows of run 1 and one of run 2 make five.
    QCOMPARE(dal.listFilter(race, boost::none, boost::none, false).size(), 5);
}

void TestStartingListsDal::rowsWithoutRelationsMatchTheRelationRead_data()
{
    // Run and heat travel as QVariant; an invalid one stands for no filter and becomes boost::none
    // in the test.
    QTest::addColumn<QVariant>("run");
    QTest::addColumn<QVariant>("heat");
    QTest::addColumn<bool>("notStarted");
    QTest::newRow("every row") << QVariant() << QVariant() << false;
    QTest::newRow("run 1, not started") << QVariant(1) << QVariant() << true;
    QTest::newRow("run 2, heat 3") << QVariant(2) << QVariant(3) << false;
}

// Same rows, same order (NULLs first), same values; the parents by key.
void TestStartingListsDal::rowsWithoutRelationsMatchTheRelationRead()
{
    QFETCH(QVariant, run);
    QFETCH(QVariant, heat);
    QFETCH(bool, notStarted);
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("other"));
    const QVariant athlete = PreparationSeed::addAthlete(race, 4);
    PreparationSeed::addStartingList(other, 1, 1);
    // This row gets RowIndex 3, Aux 9 and Reference 2, values that differ from one another, so a
    // reader that mixes up two of these columns shows.
    const QVariant full = PreparationSeed::addStartingList(race, 4, 1, athlete);
    setColumn(full, QStringLiteral("RowIndex"), 3);
    setColumn(full, QStringLiteral("Notes"), QStringLiteral("n"));
    setColumn(full, QStringLiteral("StartTime"), QStringLiteral("2024-07-06T10:00:30.250"));
    setColumn(full, QStringLiteral("Gap"), QStringLiteral("1970-01-01T00:00:20.000"));
    setColumn(full, QStringLiteral("Aux"), 9);
    setColumn(full, QStringLiteral("Reference"), 2);
    PreparationSeed::addStartingList(race, 2, 1);
    const QVariant indexed = PreparationSeed::addStartingList(race, 3, 1);
    setColumn(indexed, QStringLiteral("RowIndex"), 1);
    // Lane 2, bib 12, is inserted before lane 1, bib 11, so insertion order and lane order differ.
    for (qint64 lane = 2; lane >= 1; --lane) {
        const QVariant row = PreparationSeed::addStartingList(race, 10 + lane, 2);
        setColumn(row, QStringLiteral("Heat"), 3);
        setColumn(row, QStringLiteral("Lane"), lane);
    }
    PreparationSeed::addStart(race, 2, 1, 100);

    Dal_QxORM::StartingListsDal dal;
    const boost::optional<int> runOf = run.isValid() ? boost::optional<int>(run.toInt()) : boost::none;
    const boost::optional<int> heatOf = heat.isValid() ? boost::optional<int>(heat.toInt()) : boost::none;
    const auto expected = dal.listFilter(race, runOf, heatOf, notStarted);
    const auto read = dal.listFilterWithoutRelations(race, runOf, heatOf, notStarted);
    // Two empty lists would compare equal and the loop would check nothing.
    QVERIFY(!expected.isEmpty());
    // Equal bib lists also mean equal lengths, on which the shared index in the loop relies.
    QCOMPARE(bibsOf(read), bibsOf(expected));
    for (int i = 0; i < read.size(); ++i) {
        const auto &mine = *read.at(i);
        const auto &theirs = *expected.at(i);
        QCOMPARE(mine.getidStartingList(), theirs.getidStartingList());
        QCOMPARE(mine.getidRace()->get_Key(), theirs.getidRace()->get_Key());
        // Presence is compared before the key, since most rows here are seeded without an athlete
        // and a key must not be read through a null pointer.
        QCOMPARE(bool(mine.getidAthlete()), bool(theirs.getidAthlete()));
        if (theirs.getidAthlete())
            QCOMPARE(mine.getidAthlete()->get_Key(), theirs.getidAthlete()->get_Key());
        QCOMPARE(mine.getRun(), theirs.getRun());
        QCOMPARE(mine.getHeat(), theirs.getHeat());
        QCOMPARE(mine.getLane(), theirs.getLane());
        QCOMPARE(mine.getRowIndex(), theirs.getRowIndex());
        QCOMPARE(mine.getNotes(), theirs.getNotes());
        QCOMPARE(mine.getStartTime(), theirs.getStartTime());
        QCOMPARE(mine.getGap(), theirs.getGap());
        QCOMPARE(mine.getAux(), theirs.getAux());
        QCOMPARE(mine.getReference(), theirs.getReference());
    }
}

void TestStartingListsDal::getByAthleteTakesTheFirstInListOrder()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant athlete = PreparationSeed::addAthlete(race, 7);
    // Listed twice in run 1; the row later in list order is written first.
    const QVariant later = PreparationSeed::addStartingList(race, 7, 1, athlete);
    setColumn(later, QStringLiteral("RowIndex"), 5);
    // The earlier row has the higher bib, 70 against 7, so neither insertion nor bib order picks
    // it; only RowIndex 2 against 5 does.
    const QVariant earlier = PreparationSeed::addStartingList(race, 70, 1, athlete);
    setColumn(earlier, QStringLiteral("RowIndex"), 2);
    PreparationSeed::addStartingList(race, 7, 2, athlete);

    Dal_QxORM::StartingListsDal dal;
    // Repeated, since the choice between two matching rows must not vary between calls.
    for (int i = 0; i < 3; ++i) {
        const auto row = dal.getByAthlete(race, athlete, 1, boost::none);
        QCOMPARE(row->getidStartingList(), earlier);
        QCOMPARE(row->getidAthlete()->getidAthlete(), athlete);
    }
    QVERIFY(dal.getByAthlete(race, athlete, 3, boost::none).isNull());
    QVERIFY(dal.getByAthlete(RaceFile::addRace(QStringLiteral("O")), athlete, 1, boost::none).isNull());
}

void TestStartingListsDal::getElementMatchesTheHeatWhenGiven()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant row = PreparationSeed::addStartingList(race, 4, 1);
    setColumn(row, QStringLiteral("Heat"), 2);

    Dal_QxORM::StartingListsDal dal;
    // Without a heat the row in heat 2 is found; with one it must match, so heat 1 gives null
    // although bib and run fit.
    QCOMPARE(dal.getElement(race, 4, 1, boost::none)->getidStartingList(), row);
    QCOMPARE(dal.getElement(race, 4, 1, 2)->getidStartingList(), row);
    QVERIFY(dal.getElement(race, 4, 1, 1).isNull());
    QVERIFY(dal.getElement(race, 4, 2, boost::none).isNull());
}

void TestStartingListsDal::rowIndexCounters()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    Dal_QxORM::StartingListsDal dal;
    // A run without rows answers 0, not an error, for the maximum as for the count.
    QCOMPARE(dal.getMaxRowIndexByRun(race, 1), 0);
    QCOMPARE(dal.countByRun(race, 1), 0);
    setColumn(PreparationSeed::addStartingList(race, 1, 1), QStringLiteral("RowIndex"), 3);
    setColumn(PreparationSeed::addStartingList(race, 2, 1), QStringLiteral("RowIndex"), 7);
    PreparationSeed::addStartingList(race, 3, 1);
    setColumn(PreparationSeed::addStartingList(race, 4, 2), QStringLiteral("RowIndex"), 9);
    QCOMPARE(dal.getMaxRowIndexByRun(race, 1), 7);
    // Run 1 has three rows, but only the two with a RowIndex count. The 9 above belongs to run 2,
    // so the maximum stays 7.
    QCOMPARE(dal.countByRun(race, 1), 2);
}

void TestStartingListsDal::removeEmptyValuesStaysInItsRace()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    for (const QVariant &id : {race, other}) {
        PreparationSeed::addStartingList(id, boost::none, 1);
        PreparationSeed::addStartingList(id, 0, 1);
        PreparationSeed::addStartingList(id, 5, 1);
    }

    Dal_QxORM::StartingListsDal dal;
    dal.removeEmptyValues(race);
    // Only a missing bib is empty: 0 is a value and its row stays.
    QCOMPARE(bibsOf(dal.listFilter(race, boost::none, boost::none, false)), (QList<qint64>{0, 5}));
    // The other race was seeded alike and keeps its three rows, the one without a bib included.
    QCOMPARE(dal.listFilter(other, boost::none, boost::none, false).size(), 3);
}

template struct DravoTest::Registration<TestStartingListsDal>;

#include "tst_startinglistsdal.moc"
