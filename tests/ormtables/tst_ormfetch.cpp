// Fetching: a failed fetch leaves the object (or the collection) exactly as
// it was; NULL in a column that a class maps as plain reads as 0 or false; a
// second file is read through its own connection; a raw result row is read
// into a class by column name.

#include "testmain.h"

#include "orm/fetch.h"
#include "orm/sqlerror.h"
#include "orm/statementlog.h"
#include "orm/write.h"
#include "ormtables/athletes.h"
#include "ormtables/configurations.h"
#include "ormtables/dualtimeritems.h"
#include "ormtables/races.h"
#include "ormtables/rankings.h"
#include "ormtables/synchronizationes.h"
#include "racefixture.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Dal_QxORM;
using OrmTest::RaceFixture;

namespace {

// Turns the race into bytes through its stream operator, so a whole object can be compared before
// and after a fetch in one step. Only what that operator writes takes part in the comparison.
QByteArray snapshot(const Races &race)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << race;
    return bytes;
}

} // namespace

class TestOrmFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failedFetchLeavesTheObjectAsItWas_data();
    void failedFetchLeavesTheObjectAsItWas();
    void failedQueryLeavesTheCollectionAsItWas();
    void nullReadsAsZeroIntoPlainMembers();
    void secondFileIsReadOnItsOwnConnection();
    void rawResultRowIsReadByColumnName();

private:
    // Set up in initTestCase and shared by all the tests of the class; nothing rebuilds it between
    // them, so a row that one test inserts stays in the file for those that run later.
    std::unique_ptr<RaceFixture> m_fixture;
};

void TestOrmFetch::initTestCase()
{
    m_fixture.reset(new RaceFixture);
}

void TestOrmFetch::cleanupTestCase()
{
    m_fixture.reset();
}

// Qt Test calls this after initTestCase, so the fixture can already supply a key.
void TestOrmFetch::failedFetchLeavesTheObjectAsItWas_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("relations");
    QTest::addColumn<bool>("closedConnection");
    QTest::addColumn<QString>("error");
    // The key of a race that exists. The rows that use it can only fail for the reason they name,
    // not because the race is missing.
    const QString seeded = m_fixture->parentKey(QStringLiteral("Races")).toString();
    QTest::newRow("no such row") << QStringLiteral("no-such-race") << QString() << false << QStringLiteral("No row of table Races");
    QTest::newRow("no such row, with relations") << QStringLiteral("no-such-race") << QStringLiteral("*") << false
                                                 << QStringLiteral("No row of table Races");
    QTest::newRow("unknown relation") << seeded << QStringLiteral("idConfiguration->nope") << false
                                      << QStringLiteral("Unknown relation nope of table Configurations");
    QTest::newRow("key not set") << QString() << QString() << false << QStringLiteral("Invalid key for table Races");
    // The expected text is empty because the message comes from the driver. Every string contains
    // the empty one, so for this row the test only asks for a valid error.
    QTest::newRow("closed connection") << seeded << QStringLiteral("*") << true << QString();
}

void TestOrmFetch::failedFetchLeavesTheObjectAsItWas()
{
    QFETCH(QString, key);
    QFETCH(QString, relations);
    QFETCH(bool, closedConnection);
    QFETCH(QString, error);

    // Key, plain members, a parent and a list are all filled before the fetch, so a fetch that
    // overwrites or clears one of them before it fails shows up in the snapshot.
    Races race(key);
    race.setRaceName(QStringLiteral("kept"));
    race.setPlace(QStringLiteral("kept too"));
    race.setidConfiguration(std::make_shared<Configurations>(QStringLiteral("kept")));
    race.list_of_Athletes().insert(QStringLiteral("a"), std::make_shared<Athletes>(QStringLiteral("a")));
    const QByteArray before = snapshot(race);

    // A default-constructed handle belongs to no driver and is never open. It stands for a closed
    // connection without touching the one the other tests use.
    const QSqlDatabase closed;
    Orm::StatementLog log;
    // Qt Test also fails the test if an announced message does not arrive, so this checks as well
    // that the fetch really got as far as preparing a statement.
    if (closedConnection)
        QTest::ignoreMessage(QtWarningMsg, "QSqlQuery::prepare: database not open");
    try {
        if (closedConnection)
            Orm::fetchByIdWithRelation(relations, race, &closed);
        else
            Orm::fetchByIdWithRelation(relations, race);
        // QFAIL records the failure and returns from the function; it throws nothing, so the
        // handler below cannot swallow it.
        QFAIL("the fetch succeeded");
    } catch (const Orm::SqlError &e) {
        QVERIFY2(e.get().isValid(), qPrintable(e.get().text()));
        QVERIFY2(e.get().text().contains(error), qPrintable(e.get().text()));
    }
    // Placed after the handler so that each data row gets here once its error has been checked.
    QCOMPARE(snapshot(race), before);
    // An unknown relation and an unset key must be noticed before any SQL runs. A missing row can
    // only be found by asking the database, and the closed connection has an empty text, so both
    // are left out here.
    if (!error.isEmpty() && !error.startsWith(QLatin1String("No row")))
        QVERIFY(log.statements().isEmpty());
}

void TestOrmFetch::failedQueryLeavesTheCollectionAsItWas()
{
    // Filled first, because a failed fetch that cleared the collection could not be told from one
    // that left it alone if it were empty to begin with.
    Orm::Collection<QVariant, std::shared_ptr<Races>> races;
    Orm::fetchAll(races);
    QCOMPARE(races.size(), 1);

    // Three ways to fail follow: a column the table does not have, text that SQLite cannot parse,
    // and a placeholder without a value.
    Orm::Query badColumn;
    badColumn.where(QStringLiteral("Races.Nope")).isEqualTo(1);
    QVERIFY_EXCEPTION_THROWN(Orm::fetchByQuery(badColumn, races), Orm::SqlError);
    Orm::Query badText(QStringLiteral("WHERE no such syntax"));
    QVERIFY_EXCEPTION_THROWN(Orm::fetchByQuery(badText, races), Orm::SqlError);
    Orm::Query unbound(QStringLiteral("WHERE Races.RaceName = :name"));
    QVERIFY_EXCEPTION_THROWN(Orm::fetchByQuery(unbound, races), Orm::SqlError);
    // One check serves all three failures: had any of them cleared the collection, its size would
    // be 0 here.
    QCOMPARE(races.size(), 1);

    // The text form of a query follows the table's own select, bound.
    unbound.bind(QStringLiteral(":name"), QStringLiteral("nobody"));
    // The query object that just failed works once its value is bound. No race is called nobody,
    // so this fetch succeeds with no rows, and success does replace the old content, unlike
    // failure.
    Orm::fetchByQuery(unbound, races);
    QVERIFY(races.isEmpty());
}

void TestOrmFetch::nullReadsAsZeroIntoPlainMembers()
{
    // Origin and Timestamp are declared without NOT NULL.
    const QVariant id = RaceFixture::exec(QStringLiteral("INSERT INTO Synchronizationes (Origin, Timestamp, Offset) VALUES (NULL, NULL, 0)"))
                            .lastInsertId();
    Synchronizationes synchronisation(id.toLongLong());
    // Values other than 0, so that the zeros expected below can only have been written by the
    // fetch.
    synchronisation.setOrigin(5);
    synchronisation.setTimestamp(6);
    Orm::fetchById(synchronisation);
    QCOMPARE(synchronisation.getOrigin(), 0LL);
    QCOMPARE(synchronisation.getTimestamp(), 0LL);
    // An optional member keeps the difference that a plain one loses: the stored 0 comes back as
    // an optional holding 0, while SourceOrigin, which the INSERT leaves out, comes back empty.
    QCOMPARE(synchronisation.getOffset_(), boost::optional<long long>(0));
    QCOMPARE(synchronisation.getSourceOrigin_(), boost::optional<long long>());
}

void TestOrmFetch::secondFileIsReadOnItsOwnConnection()
{
    // An upgraded file can hold NULL in TimerValue and IsArrived, which the
    // class maps as plain members.
    QTemporaryDir dir;
    const QString name = QStringLiteral("orm-second-file");
    {
        // The handle lives in an inner block because removeDatabase expects that no QSqlDatabase
        // object still uses the connection. The block ends before that call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(QStringLiteral("second.hdb")));
        QVERIFY(db.open());
        Orm::Query(QStringLiteral("CREATE TABLE DualTimerItems (idDualTimerItem uniqueidentifier NOT NULL PRIMARY KEY, "
                                  "idRace uniqueidentifier NOT NULL, QueueIndex int NOT NULL, RowIndex int NOT NULL, "
                                  "ItemIndex int NOT NULL, StartTimerValue int NOT NULL, TimerValue int NULL, IsArrived bool NULL)"))
            .exec(db);
        // The values go by position: QueueIndex 1, RowIndex 2, ItemIndex 3, StartTimerValue 4,
        // then NULL for TimerValue and IsArrived.
        Orm::Query(QStringLiteral("INSERT INTO DualTimerItems VALUES ('item', 'other-race', 1, 2, 3, 4, NULL, NULL)")).exec(db);

        DualTimerItems item(QStringLiteral("item"));
        item.setTimerValue(9);
        item.setIsArrived(true);
        Orm::fetchById(item, &db);
        QCOMPARE(item.getTimerValue(), 0LL);
        QCOMPARE(item.getIsArrived(), false);
        QCOMPARE(item.getItemIndex(), 3LL);
        // This file has no Races table, so the parent object can only carry the key taken from the
        // idRace column.
        QCOMPARE(item.getidRace()->getidRace().toString(), QStringLiteral("other-race"));

        // The race file on the thread's own connection is not that file.
        DualTimerItems notThere(QStringLiteral("item"));
        QVERIFY_EXCEPTION_THROWN(Orm::fetchById(notThere), Orm::SqlError);
        // The empty query sets no condition, so the whole table of the second file is counted.
        QCOMPARE(Orm::count<DualTimerItems>(Orm::Query(), &db), 1LL);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void TestOrmFetch::rawResultRowIsReadByColumnName()
{
    Rankings row(QStringLiteral("ranking-1"));
    row.setidRankingSet(QStringLiteral("set-1"));
    row.setBibNumber(12);
    row.setHeat(boost::optional<long long>(3));
    row.setPenalty(1.25);
    Orm::insert(row);

    // The extra column stands in front of a.*, which moves each column of the table one place to
    // the right. A reader that went by position would mix them up.
    Orm::Query query(QStringLiteral("SELECT 7 AS Ranking, a.* FROM Rankings AS a WHERE a.idRankingSet = :set"));
    query.bind(QStringLiteral(":set"), QStringLiteral("set-1"));
    Orm::callQuery(query);
    QCOMPARE(query.rowCount(), 1);
    Rankings read;
    // The target starts out default-constructed, so the values checked below come from row 0 of
    // the result and not from the object that was inserted.
    Orm::readRow(read, query, 0);
    QCOMPARE(read.getidRanking().toString(), QStringLiteral("ranking-1"));
    QCOMPARE(read.getBibNumber(), 12LL);
    QCOMPARE(read.getHeat_(), boost::optional<long long>(3));
    // Sex was never set before the insert, so it is expected back as an empty optional and not as
    // an empty string.
    QCOMPARE(read.getSex_(), boost::optional<QString>());
    QCOMPARE(read.getPenalty(), 1.25);
    // The column that is not part of the table's own select stays readable from the query by its
    // alias.
    QCOMPARE(query.value(0, QStringLiteral("Ranking")).toInt(), 7);
}

template struct DravoTest::Registration<TestOrmFetch>;

#include "tst_ormfetch.moc"
