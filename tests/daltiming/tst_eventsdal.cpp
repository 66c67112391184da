// Events of a race: counts by flag, paging, the row of an index within its
// race, copies and deletes per race, and the filter searches with the
// order columns they accept.

#include "testmain.h"

#include "timingfixture.h"
#include "timingseed.h"

#include "dal/qxorm/eventsdal.h"
#include "entities/race.h"
#include "entities/wenloexception.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using DravoTest::TimingFixture;
using DravoTest::unlessNegative;
using Entities::Event;
using Entities::EntityList;

namespace {

// Keeps the order of the list, so a comparison checks the sorting as well as the rows.
QList<qint64> rowIndexes(const EntityList<Event> &events)
{
    QList<qint64> indexes;
    for (const auto &event : events)
        indexes.append(event->getRowIndex());
    return indexes;
}

// Only race A's seeded events have names. Any other event comes out as an empty string, so a row
// leaking in from race B makes the comparison fail instead of going unnoticed.
QStringList names(const TimingFixture &fixture, const EntityList<Event> &events)
{
    QStringList list;
    for (const auto &event : events)
        list.append(fixture.eventName(event->getidEvent()));
    return list;
}

} // namespace

// Each test function opens its own TimingFixture, so the rows that one adds, copies or deletes are
// gone for the next, and the functions can run in any order or alone.
class TestEventsDal : public QObject
{
    Q_OBJECT

private slots:
    void countsValidOnlyByFlag();
    void listFilterPages_data();
    void listFilterPages();
    void getByRowIndexAnswersWithinTheRace();
    void copyFromRaceCopiesEveryEventOrNone();
    void deleteByRaceLeavesOtherRaces();
    void findEvents_data();
    void findEvents();
    void findFirstEvent_data();
    void findFirstEvent();
    void orderColumnsAcceptOnlyEventsColumns_data();
    void orderColumnsAcceptOnlyEventsColumns();
    void findEventByKey();
    void addAnswersTheRowAsStored();
};

void TestEventsDal::countsValidOnlyByFlag()
{
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    QCOMPARE(dal.count(fixture.raceA(), false), TimingFixture::raceAEventCount());
    // Annulled stop 2, forerunner start 5 and skipped start 7 are not valid;
    // the did-not-start event of bib 4 is.
    QCOMPARE(dal.count(fixture.raceA(), true), TimingFixture::raceAEventCount() - 3);
    QCOMPARE(dal.count(fixture.raceB(), false), 2);
    // A race that does not exist counts as empty; it is not an error.
    QCOMPARE(dal.count(RaceFile::newKey(), true), 0);

    // Used forerunner (1048576) is not valid either.
    RaceFile::addEvent(fixture.raceB(), {2, 9, 1, 0, 1048576, qint64(300), boost::none});
    QCOMPARE(dal.count(fixture.raceB(), false), 3);
    QCOMPARE(dal.count(fixture.raceB(), true), 2);
}

// In the table -1 means unset, which unlessNegative turns into boost::none. The start row is a row
// offset and not a page number: 5 rows from 10 are the RowIndexes 10 to 13, a short last page of
// four.
void TestEventsDal::listFilterPages_data()
{
    QTest::addColumn<int>("rowsCount");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QList<qint64>>("expected");

    QList<qint64> all;
    for (int i = 0; i < TimingFixture::raceAEventCount(); ++i)
        all.append(i);
    QTest::newRow("whole race") << -1 << -1 << all;
    QTest::newRow("whole race, start row ignored") << -1 << 5 << all;
    QTest::newRow("first page") << 5 << 0 << all.mid(0, 5);
    QTest::newRow("rows count without start row: first page") << 5 << -1 << all.mid(0, 5);
    QTest::newRow("last page") << 5 << 10 << all.mid(10);
    // A start past the end gives an empty list and must not throw.
    QTest::newRow("beyond the last row") << 1000 << 1000 << QList<qint64>();
}

void TestEventsDal::listFilterPages()
{
    QFETCH(int, rowsCount);
    QFETCH(int, startRow);
    QFETCH(QList<qint64>, expected);
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    QCOMPARE(rowIndexes(dal.listFilter(fixture.raceA(), unlessNegative(rowsCount), unlessNegative(startRow))), expected);
}

void TestEventsDal::getByRowIndexAnswersWithinTheRace()
{
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    // Both races have an event at RowIndex 0 and 1.
    QCOMPARE(dal.getByRowIndex(fixture.raceA(), 0, false)->getidEvent(), fixture.eventId("start 1"));
    const auto ofB = dal.getByRowIndex(fixture.raceB(), 1, true);
    QCOMPARE(ofB->getBibNumber(), 2);
    QCOMPARE(ofB->getidRace()->getidRace(), fixture.raceB());

    // A try block is used because the message and the cause are checked too. Race A does have an
    // event at RowIndex 5, so an answer that ignored the race would end in QFAIL. The empty cause
    // shows that the miss is reported by itself and does not wrap another error.
    try {
        dal.getByRowIndex(fixture.raceB(), 5, false);
        QFAIL("an index without an event must throw");
    } catch (const Exceptions::WenloDataException<Event> &e) {
        QCOMPARE(e.message(), QStringLiteral("Entity not found"));
        QVERIFY(!e.cause());
    }
}

// Source and copies are compared by position, which works because listFilter gives both in
// RowIndex order. Every copy needs a key of its own, while its other values stay those of the
// source.
void TestEventsDal::copyFromRaceCopiesEveryEventOrNone()
{
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    const QVariant raceC = RaceFile::addRace(QStringLiteral("C"));
    dal.copyFromRace(fixture.raceA(), raceC);

    const auto source = dal.listFilter(fixture.raceA(), boost::none, boost::none);
    const auto copies = dal.listFilter(raceC, boost::none, boost::none);
    QCOMPARE(source.size(), TimingFixture::raceAEventCount());
    QCOMPARE(copies.size(), source.size());
    for (int i = 0; i < copies.size(); ++i) {
        const QString id = copies.at(i)->getidEvent().toString();
        // A UUID in text form has 32 hex digits and 4 hyphens, so 36 characters; with braces it
        // would have 38. Keys are compared as text, so a braced key would not match one without
        // braces.
        QCOMPARE(id.size(), 36);
        QVERIFY(!id.contains(QLatin1Char('{')));
        QVERIFY(id != source.at(i)->getidEvent().toString());
        QCOMPARE(copies.at(i)->getRowIndex(), source.at(i)->getRowIndex());
        QCOMPARE(copies.at(i)->getBibNumber(), source.at(i)->getBibNumber());
        QCOMPARE(copies.at(i)->getTicks(), source.at(i)->getTicks());
        QCOMPARE(copies.at(i)->getFlag(), source.at(i)->getFlag());
        QCOMPARE(copies.at(i)->getAux(), source.at(i)->getAux());
    }

    // A target race that does not exist: the first insert is refused and
    // nothing is stored.
    const int before = RaceFile::rowCount(QStringLiteral("Events"));
    QVERIFY_EXCEPTION_THROWN(dal.copyFromRace(fixture.raceA(), RaceFile::newKey()), Exceptions::WenloDataException<Event>);
    // The count covers the whole table: 14 events of race A, 2 of race B and the 14 copies in race
    // C, so 30 before and after. A copy that stopped halfway would raise it.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Events")), before);
}

void TestEventsDal::deleteByRaceLeavesOtherRaces()
{
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    // Deleting for an unknown race must pass quietly. The two counts below would show it if this
    // call had removed any row of race A.
    dal.deleteByRace(RaceFile::newKey());
    dal.deleteByRace(fixture.raceB());
    QCOMPARE(dal.count(fixture.raceB(), false), 0);
    QCOMPARE(dal.count(fixture.raceA(), false), TimingFixture::raceAEventCount());
}

// One search as a data row carries it. A default Search has no condition, ascending order and no
// row limit. The race is left out here; the test function fills it in from its own fixture.
struct Search
{
    Dal::EventFilter filter;
    QStringList orderColumns;
    bool ascending = true;
    boost::optional<int> maxRows;
};
Q_DECLARE_METATYPE(Search)

void TestEventsDal::findEvents_data()
{
    QTest::addColumn<Search>("search");
    QTest::addColumn<QStringList>("expected");

    // Each row stores a copy of the search as it stands at that moment, so later changes do not
    // touch earlier rows. Conditions pile up from row to row until search = Search() clears them,
    // so a new row must be placed with care.
    Search search;
    QTest::newRow("race only: every bib on start, lap and stop, by RowIndex")
        << search
        << QStringList{"start 1", "lap 1", "start 2", "annulled stop 2", "start 3", "stop 3", "dns start 4",
                       "forerunner start 5", "start 6 run 2", "skipped start 7", "group start 10", "stop member 22"};
    // A bib of 0 is a condition of its own and differs from an unset bib, which leaves out the
    // stop without a bib.
    search.filter.BibNumber = 0;
    QTest::newRow("bib 0: only the events without a bib") << search << QStringList{"stop without bib"};
    search = Search();
    search.filter.BibNumber = 1;
    QTest::newRow("bib 1: never its aux passage") << search << QStringList{"start 1", "lap 1"};
    // The bib 1 condition is still set, and that bib has an aux passage. findEvents gives nothing
    // for it, while findFirstEvent finds it with the same filter.
    search.filter.LogicalChannel = 65534;
    QTest::newRow("aux channel asked for: still nothing") << search << QStringList();
    search = Search();
    search.filter.LogicalChannel = 65535;
    // nandbit drops the events that carry the bit. Of the four stops, the annulled one goes by its
    // flag and the one without a bib because no bib is asked for.
    search.filter.nandbit = 32;
    QTest::newRow("valid stops") << search << QStringList{"stop 3", "stop member 22"};
    // Only the mask changes here; the stop channel stays from the row before.
    search.filter.nandbit = boost::none;
    search.filter.andbit = 32;
    QTest::newRow("annulled stops") << search << QStringList{"annulled stop 2"};
    search = Search();
    // One shared bit is enough for orbit: flag 32 matches through one half of the mask and flag
    // 128 through the other.
    search.filter.orbit = 32 | 128;
    QTest::newRow("annulled or did not start") << search << QStringList{"annulled stop 2", "dns start 4"};
    // No flag shares a bit with 0, so a mask that is set to 0 empties the answer, unlike an unset
    // one.
    search.filter.orbit = 0;
    QTest::newRow("orbit 0 matches none") << search << QStringList();
    search = Search();
    // Here 0 asks for no bit at all, so every flag passes and only the run narrows the set.
    search.filter.andbit = 0;
    search.filter.Run = 2;
    QTest::newRow("andbit 0 matches every event") << search << QStringList{"start 6 run 2"};
    search = Search();
    // The forerunner start has only bit 524288 and the skipped start only bit 32768, and both are
    // expected. Carrying one of the two norbit bits does not drop an event.
    search.filter.norbit = 524288 | 32768;
    search.filter.LogicalChannel = 0;
    search.filter.Run = 1;
    // No event has Aux 99, so the full list below shows that findEvents does not use this field.
    search.filter.Aux = 99;
    QTest::newRow("norbit; Aux ignored")
        << search
        << QStringList{"start 1", "start 2", "start 3", "dns start 4", "forerunner start 5", "skipped start 7",
                       "group start 10"};
    search = Search();
    search.ascending = false;
    // The limit must apply after the sorting: the one row is RowIndex 13, not the first row turned
    // round.
    search.maxRows = 1;
    QTest::newRow("one row descending: the highest RowIndex") << search << QStringList{"stop member 22"};
    search = Search();
    search.filter.LogicalChannel = 0;
    search.filter.Run = 1;
    // The lowest ticks among the starts of run 1 are 800, 900 and 1000, an order that RowIndex
    // would not give.
    search.orderColumns = QStringList{"Events.Ticks"};
    search.maxRows = 3;
    QTest::newRow("by ticks, three rows") << search << QStringList{"group start 10", "forerunner start 5", "start 1"};
    // Channel, run and the limit of three carry over. The highest flags are 524288, 32768 and 128,
    // so the flag alone settles these three rows; the point is that a name is accepted with or
    // without its table.
    search.orderColumns = QStringList{"Flag", "Events.BibNumber"};
    search.ascending = false;
    QTest::newRow("bare and qualified columns, descending")
        << search << QStringList{"forerunner start 5", "skipped start 7", "dns start 4"};
}

void TestEventsDal::findEvents()
{
    QFETCH(Search, search);
    QFETCH(QStringList, expected);
    TimingFixture fixture;
    // The race key belongs to the seeded file, so it is set here and not in the data table.
    search.filter.idRace = fixture.raceA();
    Dal_QxORM::EventsDal dal;
    QCOMPARE(names(fixture, dal.findEvents(search.filter, search.orderColumns, search.ascending, search.maxRows)),
             expected);
}

void TestEventsDal::findFirstEvent_data()
{
    QTest::addColumn<Search>("search");
    QTest::addColumn<QString>("expected");

    Search search;
    search.filter.BibNumber = 1;
    search.filter.LogicalChannel = 65534;
    QTest::newRow("the aux passage") << search << QStringLiteral("aux 1");
    search = Search();
    // Unlike findEvents, this search does use Aux: only the run 2 start of bib 6 has 7.
    search.filter.Aux = 7;
    QTest::newRow("by Aux") << search << QStringLiteral("start 6 run 2");
    search.filter.Aux2 = 1;
    // Aux stays at 7, so this row shows that both conditions must hold together.
    QTest::newRow("by Aux and Aux2: none") << search << QString();
    search = Search();
    search.filter.BibNumber = 1;
    search.ascending = false;
    QTest::newRow("last of a bib") << search << QStringLiteral("lap 1");
    search = Search();
    search.filter.BibNumber = 99;
    // An empty expected name stands for a null result; finding nothing is not an error here.
    QTest::newRow("no match") << search << QString();
}

void TestEventsDal::findFirstEvent()
{
    QFETCH(Search, search);
    QFETCH(QString, expected);
    TimingFixture fixture;
    search.filter.idRace = fixture.raceA();
    Dal_QxORM::EventsDal dal;
    const auto event = dal.findFirstEvent(search.filter, search.orderColumns, search.ascending);
    QCOMPARE(event ? fixture.eventName(event->getidEvent()) : QString(), expected);
}

// A column name cannot be bound as an SQL parameter, so it has to be checked before it becomes
// part of the statement. Each row is a text that must be refused, including one with a direction
// in it, since the direction has its own argument.
void TestEventsDal::orderColumnsAcceptOnlyEventsColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("statement after the column") << QStringLiteral("Events.RowIndex; DELETE FROM Events");
    QTest::newRow("expression") << QStringLiteral("(SELECT COUNT(*) FROM Races)");
    QTest::newRow("direction in the name") << QStringLiteral("Events.RowIndex DESC");
    QTest::newRow("column of another table") << QStringLiteral("Races.RaceName");
    QTest::newRow("unknown column") << QStringLiteral("Events.Nothing");
}

void TestEventsDal::orderColumnsAcceptOnlyEventsColumns()
{
    QFETCH(QString, column);
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    Dal::EventFilter filter;
    filter.idRace = fixture.raceA();
    QVERIFY_EXCEPTION_THROWN(dal.findEvents(filter, {column}, true, boost::none), Exceptions::WenloDataException<Event>);
    // The bad column comes second, behind a valid one, so checking only the first entry would not
    // be enough.
    QVERIFY_EXCEPTION_THROWN(dal.findFirstEvent(filter, {QStringLiteral("Events.Run"), column}, false),
                             Exceptions::WenloDataException<Event>);
    // 14 events of race A and 2 of race B: the DELETE in the first data row must not have run.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Events")), TimingFixture::raceAEventCount() + 2);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 2);
}

void TestEventsDal::findEventByKey()
{
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    // An unknown key gives a null pointer, where getByRowIndex throws for an unknown index.
    QVERIFY(!dal.findEvent(RaceFile::newKey(), false));
    const auto event = dal.findEvent(fixture.eventId("lap 1"), true);
    QCOMPARE(event->getLogicalChannel(), 1);
    QCOMPARE(event->getidRace()->getRaceName(), QStringLiteral("A"));
}

// The event add returns must be the row the file holds, field by field, and
// must stay under the race it was given, whose columns the insert does not
// convert.
void TestEventsDal::addAnswersTheRowAsStored()
{
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    const auto race = dal.findEvent(fixture.eventId("lap 1"), true)->getidRace();
    auto event = Entities::EntityPtr<Event>::create(RaceFile::newKey());
    event->setidRace(race);
    event->setRowIndex(900);
    event->setBibNumber(77);
    event->setRun(2);
    // 3600000000 is above 2147483647, the largest signed 32-bit number, so a narrowing on the way
    // to the file or back would show.
    event->setTicks(boost::optional<qint64>(3600000000LL));
    event->setLogicalChannel(1);
    event->setPenalty(boost::optional<double>(2.5));
    // The letter outside ASCII shows whether the text keeps its encoding through the file.
    event->setExtra(boost::optional<QString>(QStringLiteral("Zoë")));
    event->setFlag(0x40);

    const auto stored = dal.add(event);
    QVERIFY(stored);
    // add must answer with a new object; handing back the one passed in would prove nothing about
    // the stored row.
    QVERIFY(stored != event);
    QCOMPARE(stored->getidRace()->getidRace(), fixture.raceA());
    QCOMPARE(stored->getidRace()->getRaceName(), QStringLiteral("A"));
    const auto onFile = dal.findEvent(event->getidEvent(), true);
    QVERIFY(onFile);
    QCOMPARE(onFile->getidRace()->getidRace(), fixture.raceA());
    const QMetaObject &meta = Event::staticMetaObject;
    // Starting at propertyOffset leaves out the properties inherited from base classes. Going
    // through the meta object means that a property added to Event later is compared without a
    // change here.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QVariant answered = property.read(stored.data());
        // Optional values and types without a text form, such as the race, are skipped in this
        // loop. The race is checked above, and ticks, TicksAux and Extra below through their
        // getters.
        if (QByteArray(property.typeName()).startsWith("boost::") || !answered.canConvert<QString>())
            continue;
        QVERIFY2(answered == property.read(onFile.data()), property.name());
    }
    QCOMPARE(stored->getTicks(), onFile->getTicks());
    // TicksAux was never set, so it must come back unset from both, not as 0.
    QVERIFY(!stored->getTicksAux() && !onFile->getTicksAux());
    QCOMPARE(stored->getExtra(), boost::optional<QString>(QStringLiteral("Zoë")));
}

template struct DravoTest::Registration<TestEventsDal>;

#include "tst_eventsdal.moc"
