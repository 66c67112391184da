// A race id that reads as SQL (x' OR '1'='1) is a value like any other:
// every event, next-to-start, history and ranking operation given it finds
// nothing and changes nothing.

#include "testmain.h"

#include "timingfixture.h"
#include "timingseed.h"

#include "dal/qxorm/eventsdal.h"
#include "dal/qxorm/historicaleventsdal.h"
#include "dal/qxorm/nexttosdal.h"
#include "dal/qxorm/rankingsdal.h"
#include "entities/nextto.h"
#include "entities/wenloexception.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using DravoTest::TimingFixture;

namespace {

// Spliced between quotes, this text would make the condition idRace = 'x' OR '1'='1', which holds
// for every row; passed as a value it is compared whole and equals no race id.
const QString INJECTED = QStringLiteral("x' OR '1'='1");

// Every row of the tables these operations touch, as text.
QString snapshot()
{
    // The sorted subselects hand group_concat its rows in key order, so two snapshots of the same
    // contents compare equal. RowIndex is among the columns, which makes a shifted place visible
    // as well as a lost row; HistoricalEvents and Races enter by row count.
    QString text;
    for (const QString &sql :
         {QStringLiteral("SELECT group_concat(idEvent || idRace || RowIndex || BibNumber || Flag, ',') FROM "
                         "(SELECT * FROM Events ORDER BY idEvent)"),
          QStringLiteral("SELECT group_concat(idNextTo || idRace || RowIndex || LogicalChannel, ',') FROM "
                         "(SELECT * FROM NextTos ORDER BY idNextTo)"),
          QStringLiteral("SELECT group_concat(idRanking || idRankingSet || BibNumber, ',') FROM "
                         "(SELECT * FROM Rankings ORDER BY idRanking)"),
          QStringLiteral("SELECT COUNT(*) FROM HistoricalEvents"), QStringLiteral("SELECT COUNT(*) FROM Races")})
        text += RaceFile::scalar(sql).toString() + QLatin1Char('\n');
    return text;
}

} // namespace

class TestInjectedRaceId : public QObject
{
    Q_OBJECT

private slots:
    void findsNothingAndChangesNothing();
};

void TestInjectedRaceId::findsNothingAndChangesNothing()
{
    TimingFixture fixture;
    // The ranking sits in a set of its own under a fresh key, so the table has a row that a
    // condition true for every row would return or delete.
    const QVariant rankingSet = RaceFile::newKey();
    DravoTest::RankingSeed seed;
    seed.bibNumber = 1;
    DravoTest::TimingSeed::addRanking(rankingSet, seed);
    // Taken after the seeding, which itself changes Rankings, and before the first operation.
    const QString before = snapshot();

    Dal_QxORM::EventsDal events;
    QVERIFY(events.listFilter(INJECTED, boost::none, boost::none).isEmpty());
    QVERIFY(events.listFilter(INJECTED, 10, boost::none).isEmpty());
    QCOMPARE(events.count(INJECTED, false), 0);
    QCOMPARE(events.count(INJECTED, true), 0);
    Dal::EventFilter filter;
    filter.idRace = INJECTED;
    QVERIFY(events.findEvents(filter, {}, true, boost::none).isEmpty());
    QVERIFY(!events.findFirstEvent(filter, {}, true));
    QVERIFY(!events.findEvent(INJECTED, false));
    QVERIFY(!events.isRunning(INJECTED, 1, 1, boost::none, false, false, false));
    QVERIFY(!events.isRunning(INJECTED, 21, 1, boost::none, true, false, true));
    QVERIFY(events.listRunningEvents(INJECTED, false, false, false, false, boost::none, 2, boost::none, boost::none).isEmpty());
    QVERIFY(events.listRunningEvents(INJECTED, true, true, false, false, boost::none, boost::none, boost::none, boost::none).isEmpty());
    // getByRowIndex reports a missing event by an exception, where findEvent above answers null.
    QVERIFY_EXCEPTION_THROWN(events.getByRowIndex(INJECTED, 0, false), Exceptions::WenloDataException<Entities::Event>);
    // With no event to look at, the answers are fixed starting values: 1 for the challenge number,
    // the aux value and the started bib, 0 for the passages, and for the channel an optional that
    // is set and holds 0.
    QCOMPARE(events.getChallengeNumber(INJECTED, 0, 0, 0), 1);
    QCOMPARE(events.getMaxAuxValue(INJECTED, 1, 1, 0, 0), 1);
    QCOMPARE(events.getMaxLogicalChannel(INJECTED, 1, 1, 0, 0), boost::optional<int>(0));
    QCOMPARE(events.getMaxBibNumberStarted(INJECTED, 0, 0, 0), 1);
    QCOMPARE(events.getNumberOfPassages(INJECTED, 0, 65531, 0, 0), 0);
    events.deleteByRace(INJECTED);
    // As the source the id yields no events and the copy ends quietly; as the target, in the next
    // call, it raises. The closing snapshot shows whether either call left rows behind.
    events.copyFromRace(INJECTED, fixture.raceB());
    QVERIFY_EXCEPTION_THROWN(events.copyFromRace(fixture.raceA(), INJECTED),
                             Exceptions::WenloDataException<Entities::Event>);

    Dal_QxORM::NextTosDal nextTos;
    QVERIFY(!nextTos.getNextTo(INJECTED, boost::none, false, boost::none, boost::none, {}));
    QVERIFY(!nextTos.getNextTo(INJECTED, 0, false, 3, true, {}));
    QVERIFY(!nextTos.getNextTo(INJECTED, 0, true, 3, false, {}));
    QVERIFY(!nextTos.getNextTo(INJECTED, boost::none, false, 3, boost::none, {}));
    QVERIFY(!nextTos.existsNextTo(INJECTED, 3, 1, 0));
    auto entry = Entities::EntityPtr<Entities::NextTo>::create();
    entry->setLogicalChannel(0);
    entry->setBibNumber(7);
    entry->setTicks(boost::optional<qint64>(500));
    // An empty queue gives place 0. Placing there moves back the entries from 0 on, so a condition
    // matching other races would change their RowIndex and with it the snapshot.
    QCOMPARE(nextTos.setRowIndex(INJECTED, entry), 0LL);

    Dal_QxORM::HistoricalEventsDal history;
    QCOMPARE(history.count(INJECTED), 0);
    QVERIFY(!history.exists(INJECTED, 1));
    QVERIFY(!history.getSingleByIdRace(INJECTED, 1, false));

    Dal_QxORM::RankingsDal rankings;
    QCOMPARE(rankings.count(INJECTED, boost::none, boost::none), 0L);
    QVERIFY(rankings.listByRankingSet(INJECTED).isEmpty());
    QVERIFY(rankings.listRankAsList(1, INJECTED, boost::none, boost::none, false, true, false, 5, 1, true, true, true,
                                    false, false, false)
                .isEmpty());
    QCOMPARE(rankings.listRankBib(2, INJECTED, boost::none, boost::none, false, false, false, false, false, false,
                                  false, false, false, 1),
             0);
    QVERIFY(rankings.getLogicalChannelList(INJECTED, boost::none).isEmpty());
    // No result is checked for these three removals, so the snapshot has to tell. Bib 1 is the bib
    // seeded above, so a removal reaching beyond the id would take that row.
    rankings.removeElement(INJECTED, 1, boost::none, boost::none);
    rankings.clearRankingSet(INJECTED);
    rankings.removeByRankingSet(INJECTED);

    QCOMPARE(snapshot(), before);
}

template struct DravoTest::Registration<TestInjectedRaceId>;

#include "tst_injectedraceid.moc"
