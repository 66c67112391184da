// Relations of the table classes: foreign keys written from parent objects
// (and refused by the schema's guard triggers when empty), parents read with
// their key only or whole, nested chains, child lists in order, a LIMIT that
// counts parent rows, and one statement per relation whatever the row count.

#include "testmain.h"

#include "orm/fetch.h"
#include "orm/lazyfetch.h"
#include "orm/sqlerror.h"
#include "orm/statementlog.h"
#include "orm/write.h"
#include "ormtables/athletes.h"
#include "ormtables/configurations.h"
#include "ormtables/events.h"
#include "ormtables/groupbibs.h"
#include "ormtables/groups.h"
#include "ormtables/nexttos.h"
#include "ormtables/programs.h"
#include "ormtables/races.h"
#include "ormtables/settings.h"
#include "ormtables/startinglistrelays.h"
#include "ormtables/startinglists.h"
#include "racefixture.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Dal_QxORM;
using OrmTest::RaceFixture;

namespace {

// Takes the keys in the order the collection iterates, so comparing the result with a QStringList
// checks order as well as membership. An empty collection gives an empty list.
template <class C>
QStringList keysOf(const C &collection)
{
    QStringList keys;
    for (const auto &item : collection)
        keys.append(item.first.toString());
    return keys;
}

// Builds a parent object that has nothing but its key and reads nothing. That is enough to write a
// foreign key, since only the parent's key goes into the child's row.
std::shared_ptr<Races> raceRef(const QString &key)
{
    return std::make_shared<Races>(key);
}

} // namespace

// All the tests share the rows that initTestCase writes once, and Qt Test runs the slots in the
// order they are declared. A test that changes a shared row or adds rows has to undo it before it
// ends, because later tests compare whole key lists and exact counts.
class TestOrmRelations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parentKeyLandsInTheForeignKeyColumn();
    void emptyForeignKeyIsRefusedWithTheGuardMessage_data();
    void emptyForeignKeyIsRefusedWithTheGuardMessage();
    void fetchWithoutRelationsGivesParentsWithTheirKeyOnly();
    void chainedRelationsFillNestedParents();
    void lazyAccessorLoadsOneMemberWithItsChain();
    void allRelationsFillChildListsInInsertionOrder();
    void nestedChildListsFollowTheChain();
    void limitCountsParentRows();
    void eachRelationCostsOneStatement();
    void conditionsMayNameJoinedParents();

private:
    std::unique_ptr<RaceFixture> m_fixture;
    QString m_race1;
    QString m_race2;
    // Keys in insertion order, "c", "a", "b", which is neither ascending nor descending. A list
    // that came back sorted by key would therefore not match.
    QStringList m_athletes;
    // The first two entries belong to the first athlete and the third has none, so the same list
    // serves the filled and the NULL foreign key.
    QStringList m_entries;
    // Both relays hang from the first entry; relay i names athlete i + 1, which leaves the first
    // athlete without relays of its own.
    QStringList m_relays;
    QString m_event;
    // Only the first two belong to m_event; the third keeps its event empty.
    QStringList m_nextTos;
    QString m_group;
};

void TestOrmRelations::initTestCase()
{
    m_fixture.reset(new RaceFixture);

    // Two races; keys chosen so that key order differs from insertion order.
    m_race1 = QStringLiteral("b-race-1");
    m_race2 = QStringLiteral("a-race-2");
    for (const QString &key : {m_race1, m_race2}) {
        // A race cannot be inserted without a configuration (see the "race without configuration"
        // row below). SI_AS is not written here; the tests expect to find it in the file under the
        // name "Alpine Ski".
        Races race(key);
        race.setRaceName(key == m_race1 ? QStringLiteral("First") : QStringLiteral("Second"));
        race.setidConfiguration(std::make_shared<Configurations>(QStringLiteral("SI_AS")));
        Orm::insert(race);
    }
    m_athletes = QStringList{QStringLiteral("c-athlete"), QStringLiteral("a-athlete"), QStringLiteral("b-athlete")};
    for (const QString &key : m_athletes) {
        Athletes athlete(key);
        athlete.setSurname(QStringLiteral("Surname ") + key);
        athlete.setidRace(raceRef(m_race1));
        Orm::insert(athlete);
    }
    // The only athlete written here for the second race. It must stay out of the first race's
    // child list and be the single item of the second's.
    Athletes other(QStringLiteral("z-athlete-race-2"));
    other.setidRace(raceRef(m_race2));
    Orm::insert(other);

    m_entries = QStringList{QStringLiteral("s3"), QStringLiteral("s1"), QStringLiteral("s2")};
    // Gives s3, s1 and s2 the bibs 1, 2 and 3. For i = 0 and 1 the athlete is c-athlete; s2 gets
    // no athlete, and its column becomes NULL.
    for (int i = 0; i < m_entries.size(); ++i) {
        StartingLists entry(m_entries.at(i));
        entry.setRun(1LL);
        entry.setBibNumber(static_cast<long long>(i + 1));
        entry.setidRace(raceRef(m_race1));
        if (i < 2)
            entry.setidAthlete(std::make_shared<Athletes>(m_athletes.at(0)));
        Orm::insert(entry);
    }
    m_relays = QStringList{QStringLiteral("r2"), QStringLiteral("r1")};
    // r2 (i = 0) gets a-athlete and r1 (i = 1) gets b-athlete, both under entry s3. The starting
    // list is required, while the differing athletes let a test tell which relay it reached.
    for (int i = 0; i < m_relays.size(); ++i) {
        StartingListRelays relay(m_relays.at(i));
        relay.setidStartingList(std::make_shared<StartingLists>(m_entries.at(0)));
        relay.setidAthlete(std::make_shared<Athletes>(m_athletes.at(i + 1)));
        Orm::insert(relay);
    }

    m_event = QStringLiteral("event-1");
    Events event(m_event);
    event.setidRace(raceRef(m_race1));
    Orm::insert(event);
    m_nextTos = QStringList{QStringLiteral("n2"), QStringLiteral("n1"), QStringLiteral("n3")};
    // n2 and n1 get the event, n3 does not; all three get the race, so the race's list has three
    // items and the event's list two.
    for (int i = 0; i < m_nextTos.size(); ++i) {
        NextTos next(m_nextTos.at(i));
        next.setidRace(raceRef(m_race1));
        if (i < 2)
            next.setidEvent(std::make_shared<Events>(m_event));
        Orm::insert(next);
    }

    m_group = QStringLiteral("group-1");
    Groups group(m_group);
    group.setidRace(raceRef(m_race1));
    Orm::insert(group);
    // Writes range-0 with bibs 0 to 5 and range-1 with bibs 10 to 15. The differing BibFrom values
    // give the descending sort in conditionsMayNameJoinedParents something to order by.
    for (int i = 0; i < 2; ++i) {
        GroupBibs range(QStringLiteral("range-%1").arg(i));
        range.setBibFrom(10 * i);
        range.setBibTo(10 * i + 5);
        range.setidGroup(std::make_shared<Groups>(m_group));
        Orm::insert(range);
    }
}

void TestOrmRelations::cleanupTestCase()
{
    m_fixture.reset();
}

// Reads the columns with plain SQL instead of a fetch, so that a mistake made alike in writing and
// reading could not cancel itself out.
void TestOrmRelations::parentKeyLandsInTheForeignKeyColumn()
{
    const QVariantMap entry{{QStringLiteral(":id"), m_entries.at(0)}};
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT idAthlete FROM StartingLists WHERE idStartingList = :id"), entry).toString(),
             m_athletes.at(0));
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT idRace FROM StartingLists WHERE idStartingList = :id"), entry).toString(),
             m_race1);
    // No parent on an optional foreign key: NULL.
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT typeof(idEvent) FROM NextTos WHERE idNextTo = :id"),
                                 {{QStringLiteral(":id"), m_nextTos.at(2)}})
                 .toString(),
             QStringLiteral("null"));

    // An update writes the parent's key too.
    StartingLists moved(m_entries.at(2));
    // The row is read first so that the update has its race and other columns to write along with
    // the new athlete. An object with only its key would have no race, and the guard triggers
    // refuse empty required parents.
    Orm::fetchById(moved);
    moved.setidAthlete(std::make_shared<Athletes>(m_athletes.at(2)));
    Orm::update(moved);
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT idAthlete FROM StartingLists WHERE idStartingList = :id"),
                                 {{QStringLiteral(":id"), m_entries.at(2)}})
                 .toString(),
             m_athletes.at(2));
    // Puts the third entry back without an athlete.
    // fetchWithoutRelationsGivesParentsWithTheirKeyOnly relies on that when it expects no parent
    // object.
    moved.setidAthlete(nullptr);
    Orm::update(moved);
}

// The "table" column picks a write from the map in the test function below. It is a lookup name
// and need not be a table: "update Athletes" selects the update case.
void TestOrmRelations::emptyForeignKeyIsRefusedWithTheGuardMessage_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("athlete without race") << QStringLiteral("Athletes")
                                          << QStringLiteral("Insert on table Athletes violates foreign key constraint FK_Athletes_0_0");
    QTest::newRow("race parent without key") << QStringLiteral("Settings")
                                             << QStringLiteral("Insert on table Settings violates foreign key constraint FK_Settings_0_0");
    QTest::newRow("range without group") << QStringLiteral("GroupBibs")
                                         << QStringLiteral("Insert on table GroupBibs violates foreign key constraint FK_GroupBibs_0_0");
    QTest::newRow("race without configuration")
        << QStringLiteral("Races") << QStringLiteral("Insert on table Races violates foreign key constraint FK_Races_0_0");
    QTest::newRow("relay without starting list")
        << QStringLiteral("StartingListRelays")
        << QStringLiteral("Insert on table StartingListRelays violates foreign key constraint FK_StartingListRelays_0_0");
    QTest::newRow("update of an athlete to no race")
        << QStringLiteral("update Athletes") << QStringLiteral("Update on table Athletes violates foreign key constraint FK_Athletes_0_0");
}

// Runs the one write named by the data row, expects an SqlError whose database text is exactly the
// trigger's message, then checks that neither the row counts nor the first athlete's race have
// changed.
void TestOrmRelations::emptyForeignKeyIsRefusedWithTheGuardMessage()
{
    QFETCH(QString, table);
    QFETCH(QString, message);
    // The whole map is built for each data row, but building it writes nothing; only the function
    // that is looked up and called below does. The keys are new on each call, so a duplicate key
    // cannot be the reason for a refusal.
    const QMap<QString, std::function<void()>> writes{
        {QStringLiteral("Athletes"), [] { Athletes row(RaceFixture::newKey()); Orm::insert(row); }},
        {QStringLiteral("Settings"),
         [] {
             Settings row(RaceFixture::newKey());
             row.setParameterName(QStringLiteral("Name"));
             // Here the parent object exists but its key is an empty text, which is not the same
             // as having no parent. The guard has to refuse both forms.
             row.setidRace(std::make_shared<Races>(QVariant(QString(QLatin1String("")))));
             Orm::insert(row);
         }},
        {QStringLiteral("GroupBibs"), [] { GroupBibs row(RaceFixture::newKey()); Orm::insert(row); }},
        {QStringLiteral("Races"), [] { Races row(RaceFixture::newKey()); Orm::insert(row); }},
        {QStringLiteral("StartingListRelays"),
         [this] {
             StartingListRelays row(RaceFixture::newKey());
             // The athlete is given so that the starting list is the only parent missing, and the
             // refusal can have just that one cause.
             row.setidAthlete(std::make_shared<Athletes>(m_athletes.at(0)));
             Orm::insert(row);
         }},
        {QStringLiteral("update Athletes"),
         [this] {
             // Fetched first, so that the update differs from the stored row only in the race it
             // takes away.
             Athletes row(m_athletes.at(0));
             Orm::fetchById(row);
             row.setidRace(nullptr);
             Orm::update(row);
         }},
    };
    // Joins both counts into one text, such as "4/2", so that a single comparison before and after
    // covers both tables.
    const QString rowsBefore = RaceFixture::exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Athletes) || '/' || (SELECT COUNT(*) FROM Races)"))
                                   .value(0, 0)
                                   .toString();
    try {
        // A name that is not in the map yields an empty std::function. Calling it throws
        // std::bad_function_call, which the handler below does not catch, so a mistyped data row
        // fails instead of passing unnoticed.
        writes.value(table)();
        QFAIL("the write went through");
    } catch (const Orm::SqlError &e) {
        QCOMPARE(e.get().databaseText(), message);
    }
    QCOMPARE(RaceFixture::exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Athletes) || '/' || (SELECT COUNT(*) FROM Races)"))
                 .value(0, 0)
                 .toString(),
             rowsBefore);
    // Matters most for the update case: the refused write must have left the old race key in the
    // row.
    Athletes unchanged(m_athletes.at(0));
    Orm::fetchById(unchanged);
    QCOMPARE(unchanged.getidRace()->getidRace().toString(), m_race1);
}

void TestOrmRelations::fetchWithoutRelationsGivesParentsWithTheirKeyOnly()
{
    StartingLists entry(m_entries.at(0));
    Orm::fetchById(entry);
    QVERIFY(entry.getidRace());
    QCOMPARE(entry.getidRace()->getidRace().toString(), m_race1);
    // The race is stored with the name "First", so an empty name here shows that the parent was
    // built from the foreign key alone, without reading its row.
    QVERIFY(entry.getidRace()->getRaceName().isEmpty());
    QVERIFY(!entry.getidRace()->getidConfiguration());
    QCOMPARE(entry.getidAthlete()->getidAthlete().toString(), m_athletes.at(0));
    // The optional getter tells "not loaded" from "loaded as empty text", which the plain
    // getSurname() could not show.
    QCOMPARE(entry.getidAthlete()->getSurname_(), boost::optional<QString>());
    QVERIFY(entry.list_of_StartingListRelays().isEmpty());

    // Written back unchanged, the row keeps its parents.
    Orm::update(entry);
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT idAthlete FROM StartingLists WHERE idStartingList = :id"),
                                 {{QStringLiteral(":id"), m_entries.at(0)}})
                 .toString(),
             m_athletes.at(0));

    // A NULL foreign key must give no parent object at all, not an object with an empty key.
    StartingLists withoutAthlete(m_entries.at(2));
    Orm::fetchById(withoutAthlete);
    QVERIFY(!withoutAthlete.getidAthlete());
}

// In the relation text "|" separates relations of the fetched row and "->" goes one level deeper.
// The first chain runs from relay r2 to entry s3, c-athlete, race b-race-1 and configuration
// SI_AS; the second loads the relay's own athlete, a-athlete.
void TestOrmRelations::chainedRelationsFillNestedParents()
{
    StartingListRelays relay(m_relays.at(0));
    Orm::fetchByIdWithRelation(QStringLiteral("idStartingList->idAthlete->idRace->idConfiguration|idAthlete"), relay);

    const std::shared_ptr<StartingLists> entry = relay.getidStartingList();
    QCOMPARE(entry->getidStartingList().toString(), m_entries.at(0));
    // Entry s3 was inserted first, with i = 0, and so has bib 1.
    QCOMPARE(entry->getBibNumber(), 1LL);
    // Only the chain is loaded: the entry's race is its key alone.
    QVERIFY(entry->getidRace()->getRaceName().isEmpty());
    const std::shared_ptr<Athletes> athlete = entry->getidAthlete();
    QCOMPARE(athlete->getSurname(), QStringLiteral("Surname ") + m_athletes.at(0));
    QCOMPARE(athlete->getidRace()->getRaceName(), QStringLiteral("First"));
    const std::shared_ptr<Configurations> configuration = athlete->getidRace()->getidConfiguration();
    QCOMPARE(configuration->getConfigurationName(), QStringLiteral("Alpine Ski"));
    // The chain ends at the configuration, so its program is again a key without a name.
    QCOMPARE(configuration->getidProgram()->getidProgram(), QStringLiteral("SI"));
    QVERIFY(configuration->getidProgram()->getProgramName().isEmpty());

    // The second relation of the text, at the first level.
    QCOMPARE(relay.getidAthlete()->getSurname(), QStringLiteral("Surname ") + m_athletes.at(1));
    // idAthlete occurs twice in the relation text. Only the one below idStartingList goes on to
    // its race; the relay's own athlete must not pick up that deeper chain.
    QVERIFY(relay.getidAthlete()->getidRace()->getRaceName().isEmpty());

    // ">>" chains like "->".
    StartingListRelays second(m_relays.at(1));
    Orm::fetchByIdWithRelation(QStringLiteral("idAthlete>>idRace"), second);
    QCOMPARE(second.getidAthlete()->getidRace()->getRaceName(), QStringLiteral("First"));
}

void TestOrmRelations::lazyAccessorLoadsOneMemberWithItsChain()
{
    // This object is never fetched as a whole. Its name deliberately differs from the stored
    // "First", so a lazy load that refreshed more than the requested member would show up below.
    Races race(m_race1);
    race.setRaceName(QStringLiteral("not from the file"));
    race.setidConfiguration(std::make_shared<Configurations>(QStringLiteral("SI_AS")));
    // Starts with an error already set, so the check for no error also proves that a successful
    // load clears what was there before.
    QSqlError error(QStringLiteral("stale"), QString(), QSqlError::UnknownError);

    const std::shared_ptr<Configurations> configuration = race.getidConfiguration(true, QStringLiteral("idProgram"), nullptr, &error);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    QCOMPARE(configuration->getConfigurationName(), QStringLiteral("Alpine Ski"));
    QCOMPARE(configuration->getidProgram()->getProgramName(), QStringLiteral("Single Start"));
    // Comparing shared pointers compares addresses: the accessor returned the very object it
    // stored in the member, and the plain getter hands it out again without another load.
    QCOMPARE(race.getidConfiguration(), configuration);
    QCOMPARE(race.getRaceName(), QStringLiteral("not from the file"));
    QVERIFY(race.list_of_Athletes().isEmpty());

    // An appended text that starts with "->" is not given a second one.
    Events event(m_event);
    event.list_of_NextTos(true, QStringLiteral("->idRace"), nullptr, &error);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    // n3 has no event, so only n2 and n1 are expected, in insertion order.
    QCOMPARE(keysOf(event.list_of_NextTos()), m_nextTos.mid(0, 2));
    QCOMPARE(event.list_of_NextTos().first()->getidRace()->getRaceName(), QStringLiteral("First"));

    // Without the load flag nothing is read and the error is cleared.
    Races untouched(m_race1);
    error = QSqlError(QStringLiteral("stale"), QString(), QSqlError::UnknownError);
    // The race has three athletes in the file. An empty result therefore shows that the flag alone
    // decides whether anything is read.
    QVERIFY(untouched.getlist_of_Athletes(false, QString(), nullptr, &error).isEmpty());
    QVERIFY(!error.isValid());

    // A failed load keeps the member and reports the error.
    const auto kept = std::make_shared<Configurations>(QStringLiteral("kept"));
    untouched.setidConfiguration(kept);
    // The pointers must be equal, so the object set before is still the same one and was not
    // replaced by a copy or emptied by the failed load.
    QCOMPARE(untouched.getidConfiguration(true, QStringLiteral("noSuchRelation"), nullptr, &error), kept);
    QVERIFY(error.isValid());
    QVERIFY(error.text().contains(QLatin1String("noSuchRelation")));
}

void TestOrmRelations::allRelationsFillChildListsInInsertionOrder()
{
    Races race(m_race1);
    Orm::fetchByIdWithAllRelation(race);
    QCOMPARE(race.getidConfiguration()->getConfigurationName(), QStringLiteral("Alpine Ski"));
    // Sorted by key this would be a, b, c; the expected c, a, b can only come from the order of
    // insertion.
    QCOMPARE(keysOf(race.list_of_Athletes()), m_athletes);
    QCOMPARE(keysOf(race.list_of_StartingLists()), m_entries);
    QCOMPARE(keysOf(race.list_of_NextTos()), m_nextTos);
    QCOMPARE(keysOf(race.list_of_Events()), QStringList{m_event});
    QCOMPARE(keysOf(race.list_of_Groups()), QStringList{m_group});
    QVERIFY(race.list_of_Points().isEmpty());
    QVERIFY(race.list_of_Settings().isEmpty());
    // Keyed by the child's key; a child's own relations are keys only.
    const std::shared_ptr<Athletes> athlete = race.list_of_Athletes().value(m_athletes.at(1));
    QCOMPARE(athlete->getSurname(), QStringLiteral("Surname ") + m_athletes.at(1));
    QCOMPARE(athlete->getidRace()->getidRace().toString(), m_race1);
    QVERIFY(athlete->getidRace()->getRaceName().isEmpty());
    QVERIFY(athlete->list_of_StartingLists().isEmpty());

    // Both child lists of an athlete, and the other race's own list.
    Athletes first(m_athletes.at(0));
    Orm::fetchByIdWithAllRelation(first);
    // Entries s3 and s1 name this athlete; s2 has none.
    QCOMPARE(keysOf(first.list_of_StartingLists()), m_entries.mid(0, 2));
    // No relay is given to the first athlete. The relay tried with this athlete in the guard test
    // was refused, and would appear here had it been written.
    QVERIFY(first.list_of_StartingListRelays().isEmpty());
    Athletes second(m_athletes.at(1));
    Orm::fetchByIdWithAllRelation(second);
    QCOMPARE(keysOf(second.list_of_StartingListRelays()), QStringList{m_relays.at(0)});

    Races other(m_race2);
    Orm::fetchByIdWithAllRelation(other);
    QCOMPARE(keysOf(other.list_of_Athletes()), QStringList{QStringLiteral("z-athlete-race-2")});

    // The programs' list is keyed by the configuration's text code.
    Programs program(QStringLiteral("SJ"));
    Orm::fetchByIdWithRelation(QStringLiteral("list_of_Configurations"), program);
    QCOMPARE(program.list_of_Configurations().size(), 2);
    QCOMPARE(program.list_of_Configurations().value(QStringLiteral("SJ_AP"))->getConfigurationName(), QStringLiteral("Airplane"));
}

// Follows two child lists and then a parent in one chain, and checks that each child lands under
// its own parent and that relations outside the chain stay unloaded.
void TestOrmRelations::nestedChildListsFollowTheChain()
{
    Races race(m_race1);
    Orm::fetchByIdWithRelation(QStringLiteral("list_of_StartingLists->list_of_StartingListRelays->idAthlete"), race);
    const std::shared_ptr<StartingLists> entry = race.list_of_StartingLists().value(m_entries.at(0));
    QCOMPARE(keysOf(entry->list_of_StartingListRelays()), m_relays);
    // Position 1 is relay r1, the second one inserted, whose athlete is b-athlete.
    QCOMPARE(entry->list_of_StartingListRelays().at(1)->getidAthlete()->getSurname(),
             QStringLiteral("Surname ") + m_athletes.at(2));
    // Entry s1 has no relays. It must still be in the race's list, with an empty list of its own,
    // rather than drop out because nothing matched.
    QVERIFY(race.list_of_StartingLists().value(m_entries.at(1))->list_of_StartingListRelays().isEmpty());
    QVERIFY(race.list_of_Athletes().isEmpty());
    // The configuration is not in the chain, so it has its key only and knows no program.
    QVERIFY(!race.getidConfiguration()->getidProgram());
}

void TestOrmRelations::limitCountsParentRows()
{
    Orm::Collection<QVariant, std::shared_ptr<Races>> races;
    Orm::Query query;
    // Sorting by name puts "First" before "Second", while sorting by key would put a-race-2 first.
    // With a limit of 1 the result thus shows that the order is applied before the limit.
    query.where(QStringLiteral("Races.idRace")).in({m_race1, m_race2}).orderAsc(QStringLiteral("Races.RaceName")).limit(1);
    Orm::fetchByQueryWithAllRelation(query, races);
    QCOMPARE(keysOf(races), QStringList{m_race1});
    // Had the limit counted joined rows, one athlete would be left here. All three children must
    // come along with the single race.
    QCOMPARE(races.first()->list_of_Athletes().size(), 3);
    QCOMPARE(races.first()->list_of_NextTos().size(), 3);

    Orm::Query next;
    // Up to five rows after skipping one: of the two matching races only "Second" remains. Had the
    // offset counted joined child rows, the first race would still appear.
    next.where(QStringLiteral("Races.idRace")).in({m_race1, m_race2}).orderAsc(QStringLiteral("Races.RaceName")).limit(5, 1);
    Orm::fetchByQueryWithAllRelation(next, races);
    // The collection still held the first race from the fetch above, so a single key also shows
    // that a fetch replaces the old contents.
    QCOMPARE(keysOf(races), QStringList{m_race2});
    QCOMPARE(races.first()->list_of_Athletes().size(), 1);
}

void TestOrmRelations::eachRelationCostsOneStatement()
{
    // Each call uses its own log and collection, so the counts do not add up from one call to the
    // next.
    auto selectsFor = [](const QString &relations) {
        Orm::StatementLog log;
        Orm::Collection<QVariant, std::shared_ptr<Races>> races;
        Orm::fetchAllWithRelation(relations, races);
        return log.statements(QStringLiteral("SELECT")).size();
    };
    // The main select, the configuration and the ten child lists.
    QCOMPARE(selectsFor(QStringLiteral("*")), 12);
    // One statement each for the races, their athletes and the starting lists of those athletes:
    // 3, however many athletes there are.
    QCOMPARE(selectsFor(QStringLiteral("list_of_Athletes->list_of_StartingLists")), 3);

    // More rows cost no more statements.
    Orm::Collection<QVariant, std::shared_ptr<Athletes>> added;
    // Odd numbers go to the first race and even ones to the second, 15 each. One statement per
    // parent or child row would now raise the counts clearly.
    for (int i = 0; i < 30; ++i) {
        auto athlete = std::make_shared<Athletes>(QStringLiteral("extra-%1").arg(i));
        athlete->setidRace(raceRef(i % 2 ? m_race1 : m_race2));
        Orm::insert(*athlete);
        added.insert(athlete->getidAthlete(), athlete);
    }
    QCOMPARE(selectsFor(QStringLiteral("*")), 12);
    QCOMPARE(selectsFor(QStringLiteral("list_of_Athletes->list_of_StartingLists")), 3);
    // Removes the 30 athletes again, so that the file holds the same rows as after initTestCase.
    for (const auto &item : added)
        Orm::deleteById(*item.second);
}

void TestOrmRelations::conditionsMayNameJoinedParents()
{
    Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> ranges;
    Orm::Query byRace;
    // idRace is a column of the group, not of the range, so this condition only works while the
    // group is joined. Descending by BibFrom, range-1 (10) comes before range-0 (0).
    byRace.where(QStringLiteral("Groups.idRace")).isEqualTo(m_race1).orderDesc(QStringLiteral("GroupBibs.BibFrom"));
    Orm::fetchByQueryWithAllRelation(byRace, ranges);
    QCOMPARE(keysOf(ranges), (QStringList{QStringLiteral("range-1"), QStringLiteral("range-0")}));
    QCOMPARE(ranges.first()->getidGroup()->getidRace()->getidRace().toString(), m_race1);

    // Without the relation the parent is not joined, and its columns are
    // refused before anything runs.
    Orm::StatementLog log;
    // The log starts after the fetch that succeeded, so an empty log means that the refused query
    // sent no statement at all.
    QVERIFY_EXCEPTION_THROWN(Orm::fetchByQuery(byRace, ranges), Orm::SqlError);
    QVERIFY(log.statements().isEmpty());
    // The two ranges are those of the earlier fetch: a refused query must not clear the caller's
    // collection.
    QCOMPARE(ranges.size(), 2);
}

template struct DravoTest::Registration<TestOrmRelations>;

#include "tst_ormrelations.moc"
