// Writing through the generic data access: insert, update of one and of a
// list, remove and clear. A write that names a missing row fails, and the
// list form is all or nothing whatever ends it.

#include "testmain.h"

#include "racefile.h"
#include "testdals.h"

#include "dal/qxorm/racesdal.h"
#include "entities/race.h"

#include <QtTest>

#include <stdexcept>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::Event;
using Entities::Race;

namespace {

using RaceError = Exceptions::WenloDataException<Race>;
using EventError = Exceptions::WenloDataException<Event>;

// It has to stay clear of the bib numbers the tests give to good events (1 to 4, and 101 to 104
// after the change), or the conversion would fail for the wrong event.
const qint64 FailingConversionBib = 666;

// Overrides a conversion the way a table's data-access class does, failing
// on one marked event with an exception that is no SQL error.
class ConversionFailingEventsDal : public DalTest::EventsDal
{
public:
    std::shared_ptr<Dal_QxORM::Events> toOrm(EntityPtr<Event> entity) override
    {
        // The null test comes first, so a null entity goes on to the base conversion like any
        // unmarked event.
        if (entity && entity->getBibNumber() == FailingConversionBib)
            throw std::runtime_error("conversion failed");
        return DalTest::EventsDal::toOrm(entity);
    }
};

// Reads the column with plain SQL, so that checks on the stored row do not lean on the data access
// under test.
int storedBib(const QVariant &idEvent)
{
    return RaceFile::scalar(QStringLiteral("SELECT BibNumber FROM Events WHERE idEvent = :id"), {{":id", idEvent}}).toInt();
}

// Builds a race that can be stored as it is: a fresh key, a name and a configuration. The
// configuration entity carries a key only, and that key has to name a row of the file, because
// races refer to configurations by foreign key.
EntityPtr<Race> newRace(const QString &name)
{
    auto race = EntityPtr<Race>::create(RaceFile::newKey());
    race->setRaceName(name);
    race->setidConfiguration(EntityPtr<Entities::Configuration>::create(QStringLiteral("SI_AS")));
    return race;
}

} // namespace

// The failure tests look at two things: what the exception says and carries, and then the file
// itself, since a write that reports an error must also have changed nothing.
class TestDalWrite : public QObject
{
    Q_OBJECT

private slots:
    void addInsertsAndReturnsANewEntity();
    void addFailures();
    void addReadsBackAGeneratedKey();
    void updateOneWritesTheRow();
    void updateOneFailures_data();
    void updateOneFailures();
    void updateListWritesEveryRow();
    void updateListIsAllOrNothing_data();
    void updateListIsAllOrNothing();
    void removeDeletesTheRowAndItsChildren();
    void removeFailures_data();
    void removeFailures();
    void clearEmptiesTheTableOfEveryRace();
    void clearRefusedByAReference();
    void nullEntitiesRunNothing();
};

void TestDalWrite::addInsertsAndReturnsANewEntity()
{
    RaceFile file;
    Dal_QxORM::RacesDal dal;
    const auto race = newRace(QStringLiteral("Added"));
    // Place is set while Category is left alone, so the checks below can tell a present value from
    // an absent one.
    race->setPlace(QStringLiteral(""));

    const auto added = dal.add(race);
    QVERIFY(added);
    // The result is a new object, and the entity passed in stays the caller's own.
    QVERIFY(added != race);
    QCOMPARE(added->getidRace(), race->getidRace());
    QCOMPARE(added->getRaceName(), QStringLiteral("Added"));
    QCOMPARE(added->getPlace(), boost::optional<QString>(QStringLiteral("")));
    // Asked of the file directly, because the returned entity alone cannot show whether the cell
    // holds a text or NULL.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT Place FROM Races WHERE idRace = :id"), {{":id", race->getidRace()}}),
             QVariant(QStringLiteral("")));
    QVERIFY(RaceFile::scalar(QStringLiteral("SELECT Category FROM Races WHERE idRace = :id"), {{":id", race->getidRace()}})
                .isNull());
}

void TestDalWrite::addFailures()
{
    RaceFile file;
    Dal_QxORM::RacesDal dal;
    const auto race = newRace(QStringLiteral("Once"));
    dal.add(race);

    try {
        // The same entity still carries the same key, so the second insert runs into the table's
        // uniqueness rule.
        dal.add(race);
        QFAIL("a second row with the same key was accepted");
    } catch (const RaceError &e) {
        QVERIFY2(e.message().contains(QLatin1String("UNIQUE")), qPrintable(e.message()));
        // The exception carries the very object that was passed to add(), not a copy.
        QCOMPARE(e.entity(), race);
        QCOMPARE(e.entityClassName(), QStringLiteral("Wenlo::Vek3::Entities::Race"));
    }
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 1);

    DalTest::EventsDal events;
    // An event whose race key names no row of Races.
    auto orphan = EntityPtr<Event>::create(RaceFile::newKey());
    orphan->setidRace(EntityPtr<Race>::create(RaceFile::newKey()));
    try {
        events.add(orphan);
        QFAIL("an event of a missing race was accepted");
    } catch (const EventError &e) {
        // The text names the table and the constraint, so a caller can tell which reference was
        // broken.
        QVERIFY2(e.message().contains(QLatin1String("Insert on table Events violates foreign key constraint FK_Events_0_0")),
                 qPrintable(e.message()));
        QCOMPARE(e.entity(), orphan);
    }
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Events")), 0);
}

void TestDalWrite::addReadsBackAGeneratedKey()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("History"));
    DalTest::HistoricalEventsDal dal;
    // Created without a key: the number key is 0, which stands for not set, and the database
    // assigns the real one.
    auto entry = EntityPtr<Entities::HistoricalEvent>::create();
    entry->setTimestamp(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    // No event with this key is stored, and the add is still expected to succeed.
    entry->setidEvent(RaceFile::newKey());
    entry->setidRace(idRace);

    const auto added = dal.add(entry);
    QVERIFY(added->getid() > 0);
    // The generated key appears only in the returned entity. Code that goes on with the entity it
    // passed in would still hold key 0.
    QCOMPARE(entry->getid(), 0LL);
    // Reading by the new key shows that it is the key of the stored row.
    QCOMPARE(dal.getSingle(added->getid(), false)->getidRace(), idRace);
}

void TestDalWrite::updateOneWritesTheRow()
{
    RaceFile file;
    const QVariant id = RaceFile::addRace(QStringLiteral("Before"));
    Dal_QxORM::RacesDal dal;
    const auto race = dal.getSingle(id, false);
    race->setRaceName(QStringLiteral("After"));
    race->setCategory(QStringLiteral("U16"));

    // As with add(), the result is a new object. The check after it reads the row again, so it
    // does not rest on what update() returned.
    const auto updated = dal.update(race);
    QVERIFY(updated != race);
    QCOMPARE(updated->getRaceName(), QStringLiteral("After"));
    QCOMPARE(dal.getSingle(id, false)->getCategory(), boost::optional<QString>(QStringLiteral("U16")));
}

// The first column is a word that updateOneFailures() turns into damage to the event; the second
// is a part of the message expected for it.
void TestDalWrite::updateOneFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");

    QTest::newRow("row missing") << "missing" << "No row of table Events with key";
    QTest::newRow("key not set") << "no key" << "Invalid key for table Events";
    QTest::newRow("refused by trigger") << "orphan" << "Update on table Events violates foreign key constraint FK_Events_0_0";
}

void TestDalWrite::updateOneFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Race"));
    const QVariant idEvent = RaceFile::addEvent(idRace, 5);
    // Counted after the set-up, to show at the end that the failed update did not insert a row
    // either.
    const int eventRows = RaceFile::rowCount(QStringLiteral("Events"));

    DalTest::EventsDal dal;
    const auto event = dal.getSingle(idEvent, false);
    // The bib number changes from 5 to 99 in every case, so an update that got through despite the
    // error would show in the stored row.
    event->setBibNumber(99);
    // Each case spoils one thing: a key that names no row, no key at all, or a race that does not
    // exist. An SQL UPDATE that matches no row is no error for the database, so the missing row
    // has to be noticed from the outcome of the statement.
    if (failure == QLatin1String("missing"))
        event->setidEvent(RaceFile::newKey());
    else if (failure == QLatin1String("no key"))
        event->setidEvent(QVariant());
    else
        event->setidRace(EntityPtr<Race>::create(RaceFile::newKey()));

    try {
        dal.update(event);
        QFAIL("the update reported success");
    } catch (const EventError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QCOMPARE(e.entity(), event);
    }
    // The stored event still has its first bib number, and no row was added under the unknown key.
    QCOMPARE(storedBib(idEvent), 5);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Events")), eventRows);
}

void TestDalWrite::updateListWritesEveryRow()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Race"));
    QVariantList ids;
    for (int bib = 1; bib <= 3; ++bib)
        ids.append(RaceFile::addEvent(idRace, bib));

    DalTest::EventsDal dal;
    EntityList<Event> events;
    // The list alternates events and null pointers, six entries for three rows. The nulls have to
    // be skipped without ending the update.
    for (const QVariant &id : ids) {
        events.append(dal.getSingle(id, false));
        // Bibs 1, 2 and 3 become 101, 102 and 103, distinct values that show each row got its own
        // change.
        events.last()->setBibNumber(events.last()->getBibNumber() + 100);
        events.append(EntityPtr<Event>());
    }
    // Attached after the bib number was changed above, so it counts only what update() does:
    // writing a list must not alter the entities in it.
    QSignalSpy unchanged(events.first().data(), &Event::BibNumberChanged);

    dal.update(events);
    QCOMPARE(storedBib(ids.at(0)), 101);
    QCOMPARE(storedBib(ids.at(1)), 102);
    QCOMPARE(storedBib(ids.at(2)), 103);
    QCOMPARE(unchanged.count(), 0);

    // An empty list is accepted and writes nothing.
    EntityList<Event> none;
    dal.update(none);
    QCOMPARE(storedBib(ids.at(0)), 101);
}

// The first three failures end in the table's exception type. The last one comes from
// ConversionFailingEventsDal and is no data error at all.
void TestDalWrite::updateListIsAllOrNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");

    QTest::newRow("refused by trigger") << "orphan" << "Update on table Events violates foreign key constraint FK_Events_0_0";
    QTest::newRow("row missing") << "missing" << "No row of table Events with key";
    QTest::newRow("key not set") << "no key" << "Invalid key for table Events";
    QTest::newRow("not an SQL error") << "conversion" << "conversion failed";
}

void TestDalWrite::updateListIsAllOrNothing()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Race"));
    QVariantList ids;
    for (int bib = 1; bib <= 4; ++bib)
        ids.append(RaceFile::addEvent(idRace, bib));

    // Used for every case. It behaves like its base class until an event carries the marked bib
    // number.
    ConversionFailingEventsDal dal;
    EntityList<Event> events;
    for (const QVariant &id : ids) {
        events.append(dal.getSingle(id, false));
        events.last()->setBibNumber(events.last()->getBibNumber() + 100);
    }
    // The third of four events is spoilt, so two good updates come before the failure and have to
    // be undone, and one comes after it. The pointer shares the object with the list, so the
    // changes below reach the entity that update() gets.
    const EntityPtr<Event> third = events.at(2);
    if (failure == QLatin1String("orphan"))
        third->setidRace(EntityPtr<Race>::create(RaceFile::newKey()));
    else if (failure == QLatin1String("missing"))
        third->setidEvent(RaceFile::newKey());
    else if (failure == QLatin1String("no key"))
        third->setidEvent(QVariant());
    else
        third->setBibNumber(FailingConversionBib);

    try {
        dal.update(events);
        QFAIL("the update reported success");
    } catch (const EventError &e) {
        // The conversion failure must not arrive as an EventError, which would mean that it had
        // been wrapped.
        QVERIFY(failure != QLatin1String("conversion"));
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // The list form does not name the event that failed; only the update of a single entity
        // carries one.
        QVERIFY(e.entity().isNull());
    } catch (const std::runtime_error &e) {
        // Passed on as thrown, not wrapped.
        QCOMPARE(failure, QStringLiteral("conversion"));
        QCOMPARE(QString::fromLatin1(e.what()), message);
    }

    // Read on the same connection: the first two rows were rolled back, not
    // merely left uncommitted.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(storedBib(ids.at(i)), i + 1);
}

void TestDalWrite::removeDeletesTheRowAndItsChildren()
{
    RaceFile file;
    const QVariant id = RaceFile::addRace(QStringLiteral("Going"));
    RaceFile::addEvent(id, 1);
    RaceFile::addSetting(id, QStringLiteral("P"), QStringLiteral("V"));
    const QVariant kept = RaceFile::addRace(QStringLiteral("Staying"));
    RaceFile::addEvent(kept, 1);

    Dal_QxORM::RacesDal dal;
    // Read without relations, so the entity's own lists are empty and the children cannot be
    // removed by walking through them.
    const auto race = dal.getSingle(id, false);
    const auto removed = dal.remove(race);
    // What comes back is a new object that still holds the values of the deleted row.
    QVERIFY(removed != race);
    QCOMPARE(removed->getRaceName(), QStringLiteral("Going"));
    // One race and one event are left, those of "Staying", while the only setting went with its
    // race. This shows both that the children go along and that the removal stops at the one race.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 1);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Events")), 1);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), 0);
}

// The same two errors as for reading: a key without a row, and no key.
void TestDalWrite::removeFailures_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("message");

    QTest::newRow("row missing") << QVariant(RaceFile::newKey()) << "No row of table Races with key";
    QTest::newRow("key not set") << QVariant() << "Invalid key for table Races";
}

void TestDalWrite::removeFailures()
{
    QFETCH(QVariant, key);
    QFETCH(QString, message);
    RaceFile file;
    RaceFile::addRace(QStringLiteral("Untouched"));
    Dal_QxORM::RacesDal dal;
    // A complete race apart from the key that is set next, so only the key can be the reason for
    // the refusal.
    const auto race = newRace(QStringLiteral("Ghost"));
    race->setidRace(key);

    try {
        dal.remove(race);
        QFAIL("the remove reported success");
    } catch (const RaceError &e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        QCOMPARE(e.entity(), race);
    }
    // The unrelated race is still there: a key that matches nothing must not widen the delete.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 1);
}

void TestDalWrite::clearEmptiesTheTableOfEveryRace()
{
    RaceFile file;
    // Events of two races, since clear() works on the whole table and not on one race.
    RaceFile::addEvent(RaceFile::addRace(QStringLiteral("A")), 1);
    RaceFile::addEvent(RaceFile::addRace(QStringLiteral("B")), 2);

    DalTest::EventsDal dal;
    dal.clear();
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Events")), 0);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 2);
    // Clearing a table that is already empty is no error, and listing it with relations gives an
    // empty list.
    dal.clear();
    QVERIFY(dal.list(true).isEmpty());
}

void TestDalWrite::clearRefusedByAReference()
{
    RaceFile file;
    // This race refers to a configuration, which is enough to block the clear.
    RaceFile::addRace(QStringLiteral("Holds SI_AS"));
    // Counted instead of written down, so the test does not depend on how many configurations a
    // new file holds.
    const int configurations = RaceFile::rowCount(QStringLiteral("Configurations"));

    DalTest::ConfigurationsDal dal;
    try {
        dal.clear();
        QFAIL("configurations in use were deleted");
    } catch (const Exceptions::WenloDataException<Entities::Configuration> &e) {
        // The engine's general foreign key message is expected here, not a text that names a
        // constraint as for events.
        QVERIFY2(e.message().contains(QLatin1String("FOREIGN KEY")), qPrintable(e.message()));
        // clear() works without an entity, so there is none to report.
        QVERIFY(e.entity().isNull());
    }
    // Not one configuration is gone, including those that no race uses.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Configurations")), configurations);
}

// A null entity is not an error: the call returns null, throws nothing and leaves the table as it
// was.
void TestDalWrite::nullEntitiesRunNothing()
{
    RaceFile file;
    Dal_QxORM::RacesDal dal;
    QVERIFY(dal.add(EntityPtr<Race>()).isNull());
    QVERIFY(dal.update(EntityPtr<Race>()).isNull());
    QVERIFY(dal.remove(EntityPtr<Race>()).isNull());
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 0);
}

template struct DravoTest::Registration<TestDalWrite>;

#include "tst_dalwrite.moc"
