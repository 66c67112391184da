// Reading through the generic data access: by key (with its two distinct
// errors, never a null entity), with and without relations, and in pages of
// the default order.

#include "testmain.h"

#include "racefile.h"
#include "testdals.h"

#include "dal/qxorm/racesdal.h"
#include "entities/race.h"
#include "entities/setting.h"
#include "orm/sqlerror.h"

#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;

namespace {

// Races R1..R7, dated on days 1..7, stored out of date order.
QStringList storeSevenRaces()
{
    // The storing order matches no sorting of the races, so pages() sees R1 to R7 in sequence only
    // if list() sorts them. The number of events is day % 3 + 1: two for day 4, three for day 2,
    // one for day 3. pages() works out the same number from the race's name, so both formulas have
    // to change together.
    for (int day : {4, 1, 7, 2, 6, 3, 5}) {
        const QVariant id = RaceFile::addRace(QStringLiteral("R%1").arg(day),
                                              QDateTime(QDate(2024, 5, day), QTime(9, 0)));
        // Several children per race: a page with relations still counts races.
        for (int bib = 1; bib <= day % 3 + 1; ++bib)
            RaceFile::addEvent(id, bib);
    }
    // The names by rising date, which is what pages() expects of an unpaged list.
    return {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4"),
            QStringLiteral("R5"), QStringLiteral("R6"), QStringLiteral("R7")};
}

QStringList namesOf(const Entities::EntityList<Entities::Race> &races)
{
    QStringList names;
    for (const auto &race : races)
        names.append(race->getRaceName());
    return names;
}

} // namespace

// Qt Test runs a slot once for each row that its _data slot adds. Each test builds its own
// RaceFile before it touches a data-access object, so no test depends on rows left by another.
class TestDalRead : public QObject
{
    Q_OBJECT

private slots:
    void getSingleReadsTheRow();
    void getSingleWithRelations();
    void getSingleFailures_data();
    void getSingleFailures();
    void pages_data();
    void pages();
};

void TestDalRead::getSingleReadsTheRow()
{
    RaceFile file;
    const QVariant id = RaceFile::addRace(QStringLiteral("Spring cup"), QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
    RaceFile::addEvent(id, 7);

    Dal_QxORM::RacesDal dal;
    Dal::RacesDal &store = dal;
    const auto race = store.getSingle(id, false);
    QVERIFY(race);
    QCOMPARE(race->getidRace(), id);
    QCOMPARE(race->getRaceName(), QStringLiteral("Spring cup"));
    QCOMPARE(race->getRaceDate_(), QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
    // addRace() was given no category, so the optional has to come back absent.
    QVERIFY(!race->getCategory());
    // Without relations the parent carries its key only, and no list is read.
    QVERIFY(race->getidConfiguration());
    QCOMPARE(race->getidConfiguration()->getidConfiguration(), QStringLiteral("SI_AS"));
    QVERIFY(race->getidConfiguration()->getConfigurationName().isEmpty());
    QVERIFY(race->getEvents().isEmpty());

    const auto again = store.getSingle(id, false);
    // Entity pointers compare by address: a second read of the same row builds a new object, and
    // changes made to one are not seen in the other.
    QVERIFY(again != race);
    QCOMPARE(again->getRaceName(), race->getRaceName());
}

void TestDalRead::getSingleWithRelations()
{
    RaceFile file;
    const QVariant id = RaceFile::addRace(QStringLiteral("With children"));
    const QVariant first = RaceFile::addEvent(id, 1);
    const QVariant second = RaceFile::addEvent(id, 2);
    RaceFile::addSetting(id, QStringLiteral("TimePrecision"), QStringLiteral("3"));
    RaceFile::addRace(QStringLiteral("Other race"));

    Dal_QxORM::RacesDal dal;
    const auto race = dal.getSingle(id, true);
    QVERIFY(race->getidConfiguration());
    // The counterpart of getSingleReadsTheRow(), where the name stays empty: with relations the
    // parent's own columns are read as well.
    QVERIFY(!race->getidConfiguration()->getConfigurationName().isEmpty());
    const auto events = race->getEvents();
    QCOMPARE(events.size(), 2);
    // The events were added in bib order, so this holds for an order by bib as well as for the
    // order of insertion.
    QCOMPARE(events.at(0)->getidEvent(), first);
    QCOMPARE(events.at(1)->getidEvent(), second);
    // Each child gets a race object of its own, never the race itself.
    QVERIFY(events.at(0)->getidRace());
    QVERIFY(events.at(0)->getidRace() != race);
    QCOMPARE(events.at(0)->getidRace()->getidRace(), id);
    QCOMPARE(race->getSettings().size(), 1);
    QCOMPARE(race->getSettings().at(0)->getDataValue(), QStringLiteral("3"));
    // A relation without rows gives an empty list, not an error.
    QVERIFY(race->getAthletes().isEmpty());
}

// The rows separate a usable key that finds nothing from a key that cannot name a row at all.
// Texts ending in "with key" leave out the key itself because it is generated anew for each run;
// the test compares only the start of the message.
void TestDalRead::getSingleFailures_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing key") << "Races" << QVariant(RaceFile::newKey()) << "No row of table Races with key";
    QTest::newRow("null key") << "Races" << QVariant() << "Invalid key for table Races";
    QTest::newRow("empty key") << "Races" << QVariant(QStringLiteral("")) << "Invalid key for table Races";
    QTest::newRow("missing text key") << "Configurations" << QVariant(QStringLiteral("XX_NONE"))
                                      << "No row of table Configurations with key XX_NONE";
    QTest::newRow("empty text key") << "Configurations" << QVariant(QString()) << "Invalid key for table Configurations";
    QTest::newRow("missing number key") << "HistoricalEvents" << QVariant(424242LL)
                                        << "No row of table HistoricalEvents with key 424242";
    // For a table with number keys 0 counts as not set, so it is refused as invalid instead of
    // being reported as a missing row.
    QTest::newRow("zero number key") << "HistoricalEvents" << QVariant(0LL) << "Invalid key for table HistoricalEvents";
}

void TestDalRead::getSingleFailures()
{
    QFETCH(QString, table);
    QFETCH(QVariant, key);
    QFETCH(QString, message);
    RaceFile file;

    // Each table's own exception type, carrying the engine's error as cause.
    auto expectFailure = [&](const std::function<QObject *()> &get, auto *typeTag) {
        using Exception = std::remove_pointer_t<decltype(typeTag)>;
        // QFAIL and QVERIFY return from this lambda only, so after a failed check the loop below
        // still goes on to its next round.
        try {
            // The pointer comes from a temporary EntityPtr that is gone once get() returns. It may
            // only be tested for null, never followed.
            QObject *result = get();
            QFAIL(qPrintable(QStringLiteral("no exception, result %1").arg(result ? "set" : "null")));
        } catch (const Exception &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
            // A read has no entity to hand back, unlike the single-row writes, whose exceptions
            // carry the entity passed in.
            QVERIFY(e.entity().isNull());
            QVERIFY(e.cause());
            // An exception_ptr can be looked into only by throwing it again. A cause of another
            // type is not caught here and leaves the lambda.
            try {
                std::rethrow_exception(e.cause());
            } catch (const Orm::SqlError &cause) {
                QCOMPARE(cause.get().text(), e.message());
            }
        }
    };

    // Reading with and without relations has to report a bad key in the same way.
    for (bool withRelations : {false, true}) {
        if (table == QLatin1String("Races")) {
            Dal_QxORM::RacesDal dal;
            // The null pointer is never read; its static type alone tells the generic lambda which
            // exception class to catch.
            expectFailure([&] { return dal.getSingle(key, withRelations).data(); },
                          static_cast<Exceptions::WenloDataException<Entities::Race> *>(nullptr));
        } else if (table == QLatin1String("Configurations")) {
            DalTest::ConfigurationsDal dal;
            expectFailure([&] { return dal.getSingle(key.toString(), withRelations).data(); },
                          static_cast<Exceptions::WenloDataException<Entities::Configuration> *>(nullptr));
        } else {
            DalTest::HistoricalEventsDal dal;
            expectFailure([&] { return dal.getSingle(key.toLongLong(), withRelations).data(); },
                          static_cast<Exceptions::WenloDataException<Entities::HistoricalEvent> *>(nullptr));
        }
    }
}

// Pages count from 1, so a page skips (page - 1) * pageSize races: page 2 of size 3 skips three
// and starts at R4, page 5 of size 1 skips four and holds R5.
void TestDalRead::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first page") << 1 << 3 << QStringList{"R1", "R2", "R3"};
    QTest::newRow("second page") << 2 << 3 << QStringList{"R4", "R5", "R6"};
    QTest::newRow("last page, partly filled") << 3 << 3 << QStringList{"R7"};
    // Page 4 of size 3 would skip nine of seven races. That is an empty list, not an error.
    QTest::newRow("past the last row") << 4 << 3 << QStringList{};
    QTest::newRow("pages of one") << 5 << 1 << QStringList{"R5"};
    QTest::newRow("one page holds all") << 1 << 10 << QStringList{"R1", "R2", "R3", "R4", "R5", "R6", "R7"};
}

void TestDalRead::pages()
{
    QFETCH(int, page);
    QFETCH(int, pageSize);
    QFETCH(QStringList, expected);
    RaceFile file;
    const QStringList all = storeSevenRaces();

    Dal_QxORM::RacesDal dal;
    // The unpaged list sets the order first, so that a wrong page can be told from a wrong
    // sorting.
    QCOMPARE(namesOf(dal.list(false)), all);
    QCOMPARE(namesOf(dal.list(page, pageSize, false)), expected);

    // R1 has two events and R2 has three. If the page size limited the joined rows instead of the
    // races, a page of three would end inside R2's events.
    const auto withRelations = dal.list(page, pageSize, true);
    QCOMPARE(namesOf(withRelations), expected);
    for (const auto &race : withRelations) {
        // The day is taken from the name: "R5" gives 5, and 5 % 3 + 1 makes three events. A page
        // that cut off a race's children would fail here.
        const int day = race->getRaceName().mid(1).toInt();
        QCOMPARE(race->getEvents().size(), day % 3 + 1);
    }
}

// The explicit instantiation generates the template's members for this class, although nothing in
// the code above uses them.
template struct DravoTest::Registration<TestDalRead>;

#include "tst_dalread.moc"
