// Orm::Session: one unit of work committed whole or not at all, also when a
// RAISE(ROLLBACK) trigger has already ended the transaction.

#include "testmain.h"

#include "logcapture.h"
#include "orm/session.h"
#include "orm/sqlerror.h"
#include "racefilesupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace Wenlo::Vek3;

namespace {

// Checks which rows survive an Orm::Session that ends by leaving its scope, by commit(), by
// rollback() or through an exception. Two small tables stand in for a real schema, with a trigger
// that raises this message and rolls back when a child names no existing parent. The helpers build
// bound inserts, the tests run them through callQuery(), and parents() then counts what was kept.
// Nested sessions and work deferred until the transaction closes are covered on the same
// connection, and init() empties the tables before each test.
const QString guardMessage = QStringLiteral("Insert on table Children violates foreign key constraint FK_Children_0_0");

Orm::Query insertParent(const QString &id)
{
    Orm::Query query(QStringLiteral("INSERT INTO Parents (id) VALUES (:id)"));
    query.bind(QStringLiteral(":id"), id);
    return query;
}

// Returns the query bound but not yet run, so a test can pass it to a session or execute it
// directly on the connection behind the session's back. A parent id with no row in Parents sets
// off the guard trigger.
Orm::Query insertChild(const QString &id, const QString &parent)
{
    Orm::Query query(QStringLiteral("INSERT INTO Children (id, idParent) VALUES (:id, :idParent)"));
    query.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":idParent"), parent);
    return query;
}

} // namespace

// QtTest calls initTestCase() once and init() before each test. The connection is declared after
// the directory, so it is destroyed first.
class TestOrmSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void commitsWhenTheScopeEndsNormally();
    void rollsBackOnAFailedStatement();
    void rollsBackWhenAnExceptionLeaves();
    void triggerRollbackIsToleratedAndNothingRunsAfterIt();
    void commitReportsATransactionEndedBehindItsBack();
    void nestedSessionIsASavepointOfTheOuter();
    void workKeptUntilTheLastSessionEnds();

private:
    int parents() const;
    QTemporaryDir m_dir;
    std::unique_ptr<DatabaseTest::RawConnection> m_raw;
};

void TestOrmSession::initTestCase()
{
    m_raw.reset(new DatabaseTest::RawConnection(m_dir.filePath(QStringLiteral("session.db"))));
    const QSqlDatabase db = m_raw->db();
    DatabaseTest::exec(db, QStringLiteral("CREATE TABLE Parents (id text PRIMARY KEY)"));
    DatabaseTest::exec(db, QStringLiteral("CREATE TABLE Children (id text PRIMARY KEY, idParent text NOT NULL)"));
    // For an unknown parent the inner SELECT yields NULL, the WHERE holds and RAISE(ROLLBACK) is
    // evaluated, which ends the whole transaction and not just the INSERT. With a known parent no
    // row passes the WHERE and nothing is raised. The message is pasted between single quotes, so
    // it must not contain one.
    DatabaseTest::exec(db, QStringLiteral("CREATE TRIGGER guard BEFORE INSERT ON Children FOR EACH ROW BEGIN "
                                          "SELECT RAISE(ROLLBACK, '%1') WHERE (SELECT id FROM Parents WHERE id = NEW.idParent) IS NULL; END")
                               .arg(guardMessage));
}

void TestOrmSession::init()
{
    // Tests commit rows for real, and the next one expects exact counts such as 0, 2 or 3.
    DatabaseTest::exec(m_raw->db(), QStringLiteral("DELETE FROM Children"));
    DatabaseTest::exec(m_raw->db(), QStringLiteral("DELETE FROM Parents"));
}

void TestOrmSession::cleanupTestCase()
{
    m_raw.reset();
}

int TestOrmSession::parents() const
{
    // Reads on the connection the sessions use, so it would also count uncommitted rows. The tests
    // therefore call it once the transaction has ended.
    return DatabaseTest::scalar(m_raw->db(), QStringLiteral("SELECT COUNT(*) FROM Parents")).toInt();
}

void TestOrmSession::commitsWhenTheScopeEndsNormally()
{
    {
        Orm::Session session(m_raw->db());
        Orm::Query a = insertParent(QStringLiteral("a"));
        Orm::Query b = insertParent(QStringLiteral("b"));
        session.callQuery(a);
        session.callQuery(b);
        QVERIFY(session.isValid());
    }
    QCOMPARE(parents(), 2);

    // This session stays in scope after commit(), so its destructor meets a transaction that is
    // already closed. The two rows from the block above plus this one make 3.
    Orm::Session explicitCommit(m_raw->db());
    Orm::Query c = insertParent(QStringLiteral("c"));
    explicitCommit.callQuery(c);
    explicitCommit.commit();
    QVERIFY(!explicitCommit.isOpen());
    QCOMPARE(parents(), 3);
}

void TestOrmSession::rollsBackOnAFailedStatement()
{
    {
        Orm::Session session(m_raw->db());
        Orm::Query a = insertParent(QStringLiteral("a"));
        session.callQuery(a);
        // A failed unique key makes SQLite undo this statement alone, leaving the first row in an
        // open transaction. The macro also catches the exception, so the scope ends normally, and
        // the session must roll back because of the error it recorded.
        Orm::Query duplicate = insertParent(QStringLiteral("a"));
        QVERIFY_EXCEPTION_THROWN(session.callQuery(duplicate), Orm::SqlError);
        QVERIFY(!session.isValid());
        QVERIFY(session.firstError().databaseText().contains(QStringLiteral("UNIQUE constraint failed")));
    }
    QCOMPARE(parents(), 0);
}

void TestOrmSession::rollsBackWhenAnExceptionLeaves()
{
    try {
        Orm::Session session(m_raw->db());
        Orm::Query a = insertParent(QStringLiteral("a"));
        session.callQuery(a);
        // No statement has failed here, so the exception passing through the scope is the one sign
        // that the work must not be committed.
        throw std::runtime_error("conversion failed");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(parents(), 0);
}

void TestOrmSession::triggerRollbackIsToleratedAndNothingRunsAfterIt()
{
    // Created before the session and alive after its destructor, so it also catches what the
    // session logs while closing a transaction the trigger has already ended.
    DatabaseTest::LogCapture log;
    {
        Orm::Session session(m_raw->db());
        Orm::Query a = insertParent(QStringLiteral("a"));
        session.callQuery(a);
        Orm::Query orphan = insertChild(QStringLiteral("c1"), QStringLiteral("missing"));
        try {
            session.callQuery(orphan);
            QFAIL("the guard trigger did not fire");
        } catch (const Orm::SqlError &e) {
            QCOMPARE(e.get().databaseText(), guardMessage);
        }
        // The trigger ended the transaction: a further statement must not run
        // (it would commit on its own).
        Orm::Query b = insertParent(QStringLiteral("b"));
        // This insert is valid by itself. Getting the guard's message again shows that the session
        // answered with its first error instead of running the statement.
        try {
            session.callQuery(b);
            QFAIL("a statement ran after the session failed");
        } catch (const Orm::SqlError &e) {
            QCOMPARE(e.get().databaseText(), guardMessage);
        }
    }
    QCOMPARE(parents(), 0);
    QVERIFY(log.messages(QtWarningMsg).isEmpty());
    QVERIFY(log.messages(QtCriticalMsg).isEmpty());
}

void TestOrmSession::commitReportsATransactionEndedBehindItsBack()
{
    Orm::Session session(m_raw->db());
    Orm::Query a = insertParent(QStringLiteral("a"));
    session.callQuery(a);
    // Run outside the session, so the session records nothing.
    QVERIFY_EXCEPTION_THROWN(insertChild(QStringLiteral("c1"), QStringLiteral("missing")).exec(m_raw->db()), Orm::SqlError);
    QVERIFY(session.isValid());
    // The session still counts as valid, but the trigger has discarded its row, so commit() must
    // throw rather than report success.
    QVERIFY_EXCEPTION_THROWN(session.commit(), Orm::SqlError);
    QVERIFY(!session.isValid());
    QCOMPARE(parents(), 0);
}

void TestOrmSession::workKeptUntilTheLastSessionEnds()
{
    QStringList ran;
    // The address serves as the key; the value is not used.
    const int key = 0;
    // No session: nothing is kept, nothing runs.
    QVERIFY(!Orm::Session::deferUntilClosed(&key, [&] { ran << QStringLiteral("none"); }));
    QVERIFY(ran.isEmpty());
    {
        Orm::Session outer(m_raw->db());
        {
            Orm::Session inner(m_raw->db());
            QVERIFY(Orm::Session::deferUntilClosed(&key, [&] { ran << QStringLiteral("first"); }));
            inner.commit();
        }
        // The last work given for a key replaces the earlier one.
        QVERIFY(Orm::Session::deferUntilClosed(&key, [&] { ran << QStringLiteral("last"); }));
        QVERIFY(ran.isEmpty());
        outer.commit();
        // "first" was replaced under the same key, and the inner commit() did not run it. The
        // remaining work has run by the time the outer commit() returns, before the scope ends.
        QCOMPARE(ran, QStringList{QStringLiteral("last")});
    }
    // A rolled-back transaction runs it too, once.
    {
        Orm::Session outer(m_raw->db());
        QVERIFY(Orm::Session::deferUntilClosed(&key, [&] { ran << QStringLiteral("rolled back"); }));
        outer.rollback();
    }
    QCOMPARE(ran, (QStringList{QStringLiteral("last"), QStringLiteral("rolled back")}));
    QVERIFY(!Orm::Session::isOpenOnThisThread());

    // Work on an object runs only if the object outlives the transaction.
    ran.clear();
    QObject kept;
    // Held by pointer so that it can be destroyed while the session is open. Its work must then be
    // dropped at commit, while that of the surviving object runs.
    auto gone = std::make_unique<QObject>();
    {
        Orm::Session outer(m_raw->db());
        QVERIFY(Orm::Session::deferUntilClosed(&kept, [&] { ran << QStringLiteral("kept"); }));
        QVERIFY(Orm::Session::deferUntilClosed(gone.get(), [&] { ran << QStringLiteral("gone"); }));
        gone.reset();
        outer.commit();
    }
    QCOMPARE(ran, QStringList{QStringLiteral("kept")});
}

template struct DravoTest::Registration<TestOrmSession>;

#include "tst_ormsession.moc"

void TestOrmSession::nestedSessionIsASavepointOfTheOuter()
{
    // Both inner scopes end; only the outer decides what is committed.
    {
        Orm::Session outer(m_raw->db());
        Orm::Query a = insertParent(QStringLiteral("a"));
        outer.callQuery(a);
        {
            Orm::Session inner(m_raw->db());
            QVERIFY(inner.isNested());
            Orm::Query b = insertParent(QStringLiteral("b"));
            inner.callQuery(b);
        }
        // The duplicate id throws out of this inner scope, which takes back "c" together with the
        // failed insert. "a" and "b" belong to the outer transaction and stay, hence the count of
        // 2 below.
        try {
            Orm::Session failing(m_raw->db());
            Orm::Query c = insertParent(QStringLiteral("c"));
            failing.callQuery(c);
            Orm::Query duplicate = insertParent(QStringLiteral("a"));
            failing.callQuery(duplicate);
        } catch (const Orm::SqlError &) {
        }
        QVERIFY(outer.isValid());
    }
    QCOMPARE(parents(), 2);
    QCOMPARE(DatabaseTest::scalar(m_raw->db(), QStringLiteral("SELECT COUNT(*) FROM Parents WHERE id = 'c'")).toInt(), 0);

    // An exception leaving the outer scope takes the released inner work too.
    try {
        Orm::Session outer(m_raw->db());
        {
            Orm::Session inner(m_raw->db());
            Orm::Query d = insertParent(QStringLiteral("d"));
            inner.callQuery(d);
        }
        // The inner session has already ended normally, yet "d" must go as well, so the count
        // stays at 2.
        throw std::runtime_error("conversion failed");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(parents(), 2);

    // Once every session ended, the next one is a transaction of its own again.
    Orm::Session next(m_raw->db());
    QVERIFY(!next.isNested());
}
