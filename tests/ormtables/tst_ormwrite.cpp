// Writing: an insert reads back the key the database assigns; update writes
// every column and refuses an object without a key before anything runs;
// deletes and counts by query; and operations inside a session join its
// transaction, so a failure rolls all of it back.

#include "testmain.h"

#include "database/dbsession.h"
#include "orm/fetch.h"
#include "orm/sqlerror.h"
#include "orm/statementlog.h"
#include "orm/write.h"
#include "ormtables/points.h"
#include "ormtables/races.h"
#include "ormtables/settings.h"
#include "ormtables/synchronizationes.h"
#include "racefixture.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Dal_QxORM;
using OrmTest::RaceFixture;

// Runs the write operations against a database and reads the outcome back by fetch, count or plain
// SQL. One fixture and one parent race serve the whole class, while init() empties Settings before
// each test function and data row, so counts there start from zero. setting() only builds a row in
// memory; the test decides when to insert it. Where a statement log is used, it shows that a
// refused operation sent nothing.
class TestOrmWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void insertReadsBackTheGeneratedKey();
    void updateWritesEveryColumnOfTheRowWithThatKey();
    void objectWithoutKeyIsRefusedBeforeAnythingRuns_data();
    void objectWithoutKeyIsRefusedBeforeAnythingRuns();
    void deleteAndCountByQuery();
    void operationsInASessionJoinItsTransaction();
    void sessionThatFailedRunsNothingMore();

private:
    std::shared_ptr<Settings> setting(const QString &name, const QString &value) const;
    std::unique_ptr<RaceFixture> m_fixture;
    // Built from the key of a parent row alone; the settings made by setting() point at it to
    // satisfy the foreign key.
    std::shared_ptr<Races> m_race;
};

void TestOrmWrite::initTestCase()
{
    m_fixture.reset(new RaceFixture);
    m_race = std::make_shared<Races>(m_fixture->parentKey(QStringLiteral("Races")));
}

void TestOrmWrite::cleanupTestCase()
{
    m_fixture.reset();
}

void TestOrmWrite::init()
{
    Orm::deleteAll<Settings>();
}

std::shared_ptr<Settings> TestOrmWrite::setting(const QString &name, const QString &value) const
{
    // A fresh key per call means that two settings of the same name clash on the unique index, not
    // on their keys.
    auto row = std::make_shared<Settings>(RaceFixture::newKey());
    row->setParameterName(name);
    row->setDataValue(value);
    row->setidRace(m_race);
    return row;
}

void TestOrmWrite::insertReadsBackTheGeneratedKey()
{
    Synchronizationes first(999);
    first.setOrigin(1);
    Orm::insert(first);
    Synchronizationes second;
    second.setOrigin(2);
    Orm::insert(second);
    QVERIFY(first.getidSynchronization() > 0);
    // The keys are compared with each other because init() does not clear this table: if the first
    // insert gets 5, the second must get 6.
    QCOMPARE(second.getidSynchronization(), first.getidSynchronization() + 1);

    Synchronizationes read(second.getidSynchronization());
    Orm::fetchById(read);
    QCOMPARE(read.getOrigin(), 2LL);
}

void TestOrmWrite::updateWritesEveryColumnOfTheRowWithThatKey()
{
    const auto row = setting(QStringLiteral("Name"), QStringLiteral("old"));
    Orm::insert(*row);
    row->setDataValue(QString());
    row->setParameterName(QStringLiteral("Renamed"));
    Orm::update(*row);
    Settings read(row->getidSetting());
    Orm::fetchById(read);
    QCOMPARE(read.getParameterName(), QStringLiteral("Renamed"));
    // No WHERE is needed, as the table holds one row here. The null QString set above must be
    // stored as text; for an SQL NULL, SQLite's typeof would give null.
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT typeof(DataValue) FROM Settings")).toString(), QStringLiteral("text"));

    // A key without a row is no error and makes no row.
    const auto missing = setting(QStringLiteral("Missing"), QStringLiteral("x"));
    Orm::update(*missing);
    QCOMPARE(Orm::count<Settings>(), 1LL);
}

void TestOrmWrite::objectWithoutKeyIsRefusedBeforeAnythingRuns_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::newRow("null") << QVariant();
    QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
}

void TestOrmWrite::objectWithoutKeyIsRefusedBeforeAnythingRuns()
{
    QFETCH(QVariant, key);
    Points point(key);
    point.setidRace(m_race);
    Synchronizationes synchronisation;
    Orm::StatementLog log;
    QVERIFY_EXCEPTION_THROWN(Orm::update(point), Orm::SqlError);
    QVERIFY_EXCEPTION_THROWN(Orm::deleteById(point), Orm::SqlError);
    QVERIFY_EXCEPTION_THROWN(Orm::fetchById(point), Orm::SqlError);
    QVERIFY_EXCEPTION_THROWN(Orm::update(synchronisation), Orm::SqlError);
    QVERIFY_EXCEPTION_THROWN(Orm::deleteById(synchronisation), Orm::SqlError);
    // A database error would throw SqlError as well; the empty log shows that these refusals came
    // before any statement.
    QCOMPARE(log.statements(), QStringList());
}

void TestOrmWrite::deleteAndCountByQuery()
{
    for (const QString &name : {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")})
        Orm::insert(*setting(name, name.toLower()));
    Orm::Query startsWithA;
    startsWithA.where(QStringLiteral("Settings.ParameterName")).like(QStringLiteral("A%"));
    QCOMPARE(Orm::count<Settings>(startsWithA), 2LL);
    QCOMPARE(Orm::count<Settings>(), 3LL);

    Orm::Query unknown;
    unknown.where(QStringLiteral("Races.RaceName")).isEqualTo(QStringLiteral("x"));
    QVERIFY_EXCEPTION_THROWN(Orm::deleteByQuery<Settings>(unknown), Orm::SqlError);

    Orm::deleteByQuery<Settings>(startsWithA);
    // Two of the three rows matched A%, so B1 remains, which also shows that the refused delete
    // above did not empty the table.
    QCOMPARE(Orm::count<Settings>(), 1LL);
    Orm::deleteAll<Settings>();
    QCOMPARE(Orm::count<Settings>(), 0LL);
}

void TestOrmWrite::operationsInASessionJoinItsTransaction()
{
    const auto kept = setting(QStringLiteral("Kept"), QStringLiteral("1"));
    {
        DbSession session;
        Orm::insert(*kept, session);
        Orm::Query count(QStringLiteral("SELECT COUNT(*) FROM Settings"));
        Orm::callQuery(count, session);
        // Read inside the session, so the row is counted before the commit; the count after the
        // block shows that leaving it commits.
        QCOMPARE(count.value(0, 0).toInt(), 1);
    }
    QCOMPARE(Orm::count<Settings>(), 1LL);

    const auto first = setting(QStringLiteral("First"), QStringLiteral("1"));
    const auto duplicate = setting(QStringLiteral("Kept"), QStringLiteral("2"));
    try {
        // Declared inside the try block, so the session is destroyed, and its transaction rolled
        // back, before the handler and the checks below run.
        DbSession session;
        Orm::insert(*first, session);
        // The thread's own connection is the session's: this joins it too.
        kept->setDataValue(QStringLiteral("changed"));
        Orm::update(*kept);
        Orm::insert(*duplicate, session); // same race and name: unique index
        QFAIL("the duplicate went in");
    } catch (const Orm::SqlError &e) {
        QVERIFY(e.get().text().contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive));
    }
    QCOMPARE(Orm::count<Settings>(), 1LL);
    Settings read(kept->getidSetting());
    Orm::fetchById(read);
    // The object in memory still says changed, hence the fresh read; the old value 1 shows that
    // the update without a session argument was rolled back too.
    QCOMPARE(read.getDataValue(), QStringLiteral("1"));
}

void TestOrmWrite::sessionThatFailedRunsNothingMore()
{
    DbSession session;
    const auto row = setting(QStringLiteral("Orphan"), QStringLiteral("1"));
    // Without a parent the insert breaks a foreign key, and this first failure is what ends the
    // session.
    row->setidRace(nullptr);
    QVERIFY_EXCEPTION_THROWN(Orm::insert(*row, session), Orm::SqlError);
    QVERIFY(!session.isValid());
    QCOMPARE(session.firstError().databaseText(), QStringLiteral("Insert on table Settings violates foreign key constraint FK_Settings_0_0"));

    // Started after the failing insert, so it holds only what the next two calls send, which must
    // be nothing.
    Orm::StatementLog log;
    Orm::Collection<QVariant, std::shared_ptr<Settings>> all;
    QVERIFY_EXCEPTION_THROWN(Orm::fetchAll(all, session), Orm::SqlError);
    QVERIFY_EXCEPTION_THROWN(Orm::insert(*setting(QStringLiteral("Later"), QStringLiteral("1")), session), Orm::SqlError);
    QCOMPARE(log.statements(), QStringList());
}

template struct DravoTest::Registration<TestOrmWrite>;

#include "tst_ormwrite.moc"
