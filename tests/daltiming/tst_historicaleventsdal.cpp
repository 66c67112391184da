// The history of a race's events: counted per race, looked up by id within
// a race, and read by position from the race's first history row, where
// histories of two races interleave in one sequence of ids.

#include "testmain.h"

#include "timingfixture.h"

#include "dal/qxorm/historicaleventsdal.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using DravoTest::TimingFixture;

class TestHistoricalEventsDal : public QObject
{
    Q_OBJECT

private slots:
    void countsAndExistsPerRace();
    void getSingleByIdRace_data();
    void getSingleByIdRace();
};

void TestHistoricalEventsDal::countsAndExistsPerRace()
{
    TimingFixture fixture;
    Dal_QxORM::HistoricalEventsDal dal;
    const int ofA = TimingFixture::raceAEventCount();
    QCOMPARE(dal.count(fixture.raceA()), ofA);
    QCOMPARE(dal.count(fixture.raceB()), 2);
    QCOMPARE(dal.count(RaceFile::newKey()), 0);

    // Race B's first history row follows race A's.
    QVERIFY(dal.exists(fixture.raceB(), ofA + 1));
    QVERIFY(!dal.exists(fixture.raceA(), ofA + 1));
    QVERIFY(dal.exists(QVariant(), ofA + 1));
    QVERIFY(!dal.exists(QVariant(), 999));
}

void TestHistoricalEventsDal::getSingleByIdRace_data()
{
    QTest::addColumn<bool>("ofRaceB");
    QTest::addColumn<int>("position");
    QTest::addColumn<qint64>("expectedBib");
    QTest::addColumn<bool>("withRelations");

    // Ids: race A 1 to 14, race B 15 and 16, race A again 17.
    QTest::newRow("oldest row of A") << false << 1 << 1LL << false;
    QTest::newRow("last of A's first block") << false << 14 << 22LL << true;
    QTest::newRow("position 0") << false << 0 << -1LL << false;
    QTest::newRow("position landing on B's rows") << false << 15 << -1LL << false;
    QTest::newRow("A's row after B's") << false << 17 << 33LL << false;
    QTest::newRow("oldest row of B") << true << 1 << 1LL << true;
    QTest::newRow("position landing on A's row") << true << 3 << -1LL << false;
    QTest::newRow("race without history") << true << 40 << -1LL << false;
}

void TestHistoricalEventsDal::getSingleByIdRace()
{
    QFETCH(bool, ofRaceB);
    QFETCH(int, position);
    QFETCH(qint64, expectedBib);
    QFETCH(bool, withRelations);
    TimingFixture fixture;
    RaceFile::addEvent(fixture.raceA(), {14, 33, 1, 0, 0, qint64(9000), boost::none});
    const QVariant race = ofRaceB ? fixture.raceB() : fixture.raceA();
    Dal_QxORM::HistoricalEventsDal dal;
    const auto row = dal.getSingleByIdRace(race.toString(), position, withRelations);
    QCOMPARE(row ? row->getBibNumber() : -1LL, expectedBib);
    if (row)
        QCOMPARE(row->getidRace(), race);
    QVERIFY(!dal.getSingleByIdRace(RaceFile::newKey(), 1, false));
}

template struct DravoTest::Registration<TestHistoricalEventsDal>;

#include "tst_historicaleventsdal.moc"
