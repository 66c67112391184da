// The shape shared by the table classes: initial values, the accessors of
// optional members, copies that share parents and children, the child-list
// setter, the name statics and the stream round trip.

#include "testmain.h"

#include "orm/lazyfetch.h"
#include "ormtables/athletes.h"
#include "ormtables/configurations.h"
#include "ormtables/events.h"
#include "ormtables/groups.h"
#include "ormtables/races.h"
#include "ormtables/rankings.h"
#include "ormtables/startinglistrelays.h"
#include "ormtables/startinglists.h"
#include "ormtables/synchronizationes.h"

#include <QDataStream>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Dal_QxORM;

// Checks the table classes as plain objects: each slot builds its own, sets or streams them and
// reads them back through the getters, so no state passes from slot to slot. Getters with a
// trailing underscore give the optional itself, while the plain ones fall back to a default such
// as 0 when it is empty, and several cases compare the two. The stream cases write one object into
// a byte array and read it into another, whose status and fields are then checked.
class TestOrmTableClass : public QObject
{
    Q_OBJECT

private slots:
    void newObjectsHoldTheirInitialValues();
    void optionalAccessors();
    void copiesShareParentsAndChildren();
    void nameStatics();
    void lazyRelationText_data();
    void lazyRelationText();
    void streamRoundTrip();
    void streamRefusesAnotherTable();
};

void TestOrmTableClass::newObjectsHoldTheirInitialValues()
{
    const Races race;
    QVERIFY(race.getidRace().isNull());
    QVERIFY(race.getRaceName().isEmpty());
    QVERIFY(!race.getCategory_());
    QVERIFY(!race.getRaceDate().isValid());
    QVERIFY(!race.getidConfiguration());
    QVERIFY(race.list_of_Events().isEmpty());

    const Rankings ranking;
    QCOMPARE(ranking.getLap(), 0LL);
    QCOMPARE(ranking.getPenalty(), 0.0);
    QCOMPARE(ranking.getRankingPenalty(), 0.0);
    QVERIFY(!ranking.getHeat_());

    const Configurations configuration(QStringLiteral("SI_AS"));
    QCOMPARE(configuration.getidConfiguration(), QStringLiteral("SI_AS"));
    QCOMPARE(configuration.getVersionType(), 0LL);

    const Synchronizationes synchronisation(42);
    QCOMPARE(synchronisation.getidSynchronization(), 42LL);
    QCOMPARE(synchronisation.getOffset(), 0LL);
    // The plain getter gives 0 for an offset that was never set, so only the optional tells that
    // apart from a stored 0.
    QVERIFY(!synchronisation.getOffset_());

    const Events event;
    QCOMPARE(event.getLastModifiedDate(), 0LL);
    QVERIFY(!event.getPenalty_());
}

void TestOrmTableClass::optionalAccessors()
{
    Groups group;
    QCOMPARE(group.getIsStartGroup(), false);
    group.setIsStartGroup(boost::optional<bool>(false));
    QCOMPARE(group.getIsStartGroup_(), boost::optional<bool>(false));
    group.setTotalLaps(7LL);
    QCOMPARE(group.getTotalLaps(), 7LL);
    group.setTotalLaps(boost::none);
    QCOMPARE(group.getTotalLaps(), 0LL);
    QVERIFY(!group.getTotalLaps_());
    group.setGroupName(QString(QLatin1String("")));
    QVERIFY(group.getGroupName_());
    QVERIFY(group.getGroupName().isEmpty());
}

void TestOrmTableClass::copiesShareParentsAndChildren()
{
    Races race(QStringLiteral("r"));
    auto athlete = std::make_shared<Athletes>(QStringLiteral("a"));
    race.list_of_Athletes().insert(athlete->getidAthlete(), athlete);
    const Races copy = race;
    // The copy is const, yet its list holds shared pointers, so the athlete behind the pointer can
    // still be changed, and the original sees the new surname.
    copy.list_of_Athletes().value(QStringLiteral("a"))->setSurname(QStringLiteral("changed"));
    QCOMPARE(athlete->getSurname(), QStringLiteral("changed"));

    // Setting a list to itself keeps it.
    race.setlist_of_Athletes(race.list_of_Athletes());
    // The argument is the race's own list, so a setter that cleared its target before reading the
    // argument would leave 0 here instead of 1.
    QCOMPARE(race.list_of_Athletes().size(), 1);
    race.setlist_of_Athletes({});
    QVERIFY(race.list_of_Athletes().isEmpty());
    // Sharing stops at the children: each race has its own container, so emptying one leaves the
    // single entry in the other.
    QCOMPARE(copy.list_of_Athletes().size(), 1);
}

void TestOrmTableClass::nameStatics()
{
    QCOMPARE(Athletes::table_name(), QStringLiteral("Athletes"));
    QCOMPARE(Athletes::column_BibNumber(), QStringLiteral("BibNumber"));
    QCOMPARE(Athletes::relation_idRace(), QStringLiteral("idRace"));
    QCOMPARE(Athletes::relation_list_of_StartingListRelays(), StartingLists::relation_list_of_StartingListRelays());
    QCOMPARE(StartingListRelays::column_idStartingListRelay(), QStringLiteral("idStartingListRelay"));
}

void TestOrmTableClass::lazyRelationText_data()
{
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QString() << QStringLiteral("list_of_StartingListRelays");
    // A bare name is joined with an arrow; the two rows below bring their own, which is kept
    // without adding a second one.
    QTest::newRow("a name") << QStringLiteral("idAthlete") << QStringLiteral("list_of_StartingListRelays->idAthlete");
    QTest::newRow("arrow") << QStringLiteral("->idAthlete") << QStringLiteral("list_of_StartingListRelays->idAthlete");
    QTest::newRow("inner arrow") << QStringLiteral(">>idAthlete") << QStringLiteral("list_of_StartingListRelays>>idAthlete");
}

void TestOrmTableClass::lazyRelationText()
{
    QFETCH(QString, appended);
    QFETCH(QString, text);
    QCOMPARE(Orm::lazyRelationText(StartingLists::relation_list_of_StartingListRelays(), appended), text);
}

void TestOrmTableClass::streamRoundTrip()
{
    Races race(QStringLiteral("race"));
    race.setRaceName(QStringLiteral("Name"));
    race.setPlace(QString(QLatin1String("")));
    // The 10 milliseconds are there so that a stream format cutting the time to 07:08:09 would
    // fail the comparison below.
    race.setRaceDate(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
    race.setidConfiguration(std::make_shared<Configurations>(QStringLiteral("SI_AS")));
    auto athlete = std::make_shared<Athletes>(QStringLiteral("athlete"));
    // A bib of 0 is a set value: it must come back as an optional holding 0, not as an empty one.
    athlete->setBibNumber(0LL);
    // The parent is a second object with the same key, not the race that holds this athlete, so
    // the graph being streamed has no cycle.
    athlete->setidRace(std::make_shared<Races>(QStringLiteral("race")));
    auto entry = std::make_shared<StartingLists>(QStringLiteral("entry"));
    athlete->list_of_StartingLists().insert(entry->getidStartingList(), entry);
    race.list_of_Athletes().insert(athlete->getidAthlete(), athlete);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << race;
    }
    Races read;
    QDataStream in(bytes);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(read.getidRace().toString(), QStringLiteral("race"));
    QCOMPARE(read.getRaceName(), QStringLiteral("Name"));
    // QString treats null and empty text as equal, so this shows that the optional came back set,
    // but not which of the two it holds.
    QCOMPARE(read.getPlace_(), boost::optional<QString>(QString()));
    QVERIFY(!read.getCategory_());
    QCOMPARE(read.getRaceDate(), race.getRaceDate());
    QCOMPARE(read.getidConfiguration()->getidConfiguration(), QStringLiteral("SI_AS"));
    const std::shared_ptr<Athletes> readAthlete = read.list_of_Athletes().value(QStringLiteral("athlete"));
    QVERIFY(readAthlete);
    QCOMPARE(readAthlete->getBibNumber_(), boost::optional<long long>(0));
    QCOMPARE(readAthlete->getidRace()->getidRace().toString(), QStringLiteral("race"));
    QVERIFY(readAthlete->list_of_StartingLists().contains(QStringLiteral("entry")));
}

void TestOrmTableClass::streamRefusesAnotherTable()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Athletes(QStringLiteral("athlete"));
    }
    // The target has a key of its own, so a refused read that had already changed it would show.
    Races race(QStringLiteral("kept"));
    QDataStream in(bytes);
    in >> race;
    // Refusal is reported through the stream's status, not by an exception, so a caller has to
    // check it after reading.
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    QCOMPARE(race.getidRace().toString(), QStringLiteral("kept"));
}

template struct DravoTest::Registration<TestOrmTableClass>;

#include "tst_ormtableclass.moc"
