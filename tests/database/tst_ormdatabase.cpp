// Orm::Database: one connection per thread, prepared on opening, dropped by
// its thread or all at once, and never left half-open; the checkpoints of its
// files' logs, and of the raw-events journal's, on a thread of their own.

#include "testmain.h"

#include "database/raweventsdal.h"
#include "entities/event.h"
#include "entities/race.h"
#include "orm/database.h"
#include "orm/finalclose.h"
#include "orm/preparedstatement.h"
#include "orm/query.h"
#include "orm/sqlerror.h"
#include "orm/walcheckpoint.h"
#include "racefilesupport.h"
#include "syncountingvfs.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;

namespace {

// Counts the syncs of every thread from the first call on.
void countSyncs()
{
    static const QElapsedTimer clock;
    static const bool counting = [] {
        SyncCountingVfs::install(clock, "");
        return true;
    }();
    Q_UNUSED(counting)
}

// A registry of path whose connections keep a log of 1 KiB pages.
void openWithLog(Orm::Database &registry, const QString &path)
{
    registry.setDatabaseName(path);
    registry.setOpenHook([](QSqlDatabase &db) {
        for (const char *sql : {"PRAGMA page_size = 1024", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"})
            Orm::Query(QString::fromLatin1(sql)).exec(db);
    });
}

bool hasConnectionWithPrefix(const QString &prefix)
{
    const QStringList names = QSqlDatabase::connectionNames();
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return n.startsWith(prefix + QLatin1Char('.')); });
}

} // namespace

class TestOrmDatabase : public QObject
{
    Q_OBJECT

private slots:
    void opensOneConnectionPerThread();
    void workerConnectionHasForeignKeysAndIsDropped();
    void closeAllDropsOtherThreadsConnections();
    void failingHookLeavesNothing();
    void emptyDatabaseNameFails();
    void writerWaitsForALockedFileUpToTheTimeout();
    void aCommitLeavesTheCheckpointToItsOwnThread();
    void theRawEventsJournalsCommitsLeaveItsCheckpointsToo();
    void theLastCloseStillRemovesTheLog();
    void aFinishedThreadsConnectionIsClosedSafelyFromItsWaiter();

private:
    QTemporaryDir m_dir;
};

void TestOrmDatabase::opensOneConnectionPerThread()
{
    Orm::Database registry(QStringLiteral("test.one"));
    registry.setDatabaseName(m_dir.filePath(QStringLiteral("one.db")));
    registry.setBusyTimeout(1234);
    int hookRuns = 0;
    registry.setOpenHook([&](QSqlDatabase &db) {
        ++hookRuns;
        Orm::Query(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x)")).exec(db);
    });
    QVERIFY(registry.isEmpty());

    const QString first = registry.database().connectionName();
    QCOMPARE(registry.database().connectionName(), first);
    QCOMPARE(hookRuns, 1);
    QCOMPARE(registry.connectionCount(), 1);
    QVERIFY(registry.database().connectOptions().contains(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1234")));

    registry.removeDatabaseByThread();
    QVERIFY(registry.isEmpty());
    QVERIFY(!QSqlDatabase::contains(first));
    // The next use opens a new connection, with the hook again.
    QVERIFY(registry.database().connectionName() != first);
    QCOMPARE(hookRuns, 2);
}

void TestOrmDatabase::workerConnectionHasForeignKeysAndIsDropped()
{
    Orm::Database registry(QStringLiteral("test.worker"));
    registry.setDatabaseName(m_dir.filePath(QStringLiteral("worker.db")));
    const QString mainName = registry.database().connectionName();

    QString workerName;
    int foreignKeys = -1;
    int countWhileOpen = 0;
    bool presentAfterRemoval = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        {
            QSqlDatabase db = registry.database();
            workerName = db.connectionName();
            foreignKeys = DatabaseTest::scalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt();
        }
        countWhileOpen = registry.connectionCount();
        registry.removeDatabaseByThread();
        presentAfterRemoval = QSqlDatabase::contains(workerName);
    }));
    worker->start();
    QVERIFY(worker->wait(10000));

    QVERIFY(!workerName.isEmpty());
    QVERIFY(workerName != mainName);
    QCOMPARE(foreignKeys, 1);
    QCOMPARE(countWhileOpen, 2);
    QVERIFY(!presentAfterRemoval);
    QCOMPARE(registry.connectionCount(), 1);
    QCOMPARE(registry.database().connectionName(), mainName);
}

void TestOrmDatabase::closeAllDropsOtherThreadsConnections()
{
    Orm::Database registry(QStringLiteral("test.all"));
    registry.setDatabaseName(m_dir.filePath(QStringLiteral("all.db")));
    registry.database();

    QSemaphore opened;
    QSemaphore closed;
    QString before;
    QString after;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        before = registry.database().connectionName();
        opened.release();
        closed.acquire();
        after = registry.database().connectionName();
        registry.removeDatabaseByThread();
    }));
    worker->start();
    QVERIFY(opened.tryAcquire(1, 10000));
    QCOMPARE(registry.connectionCount(), 2);

    registry.closeAllDatabases();
    QVERIFY(registry.isEmpty());
    QVERIFY(!hasConnectionWithPrefix(QStringLiteral("test.all")));

    closed.release();
    QVERIFY(worker->wait(10000));
    QVERIFY(!after.isEmpty());
    QVERIFY(after != before);
    QVERIFY(registry.isEmpty());
}

void TestOrmDatabase::failingHookLeavesNothing()
{
    Orm::Database registry(QStringLiteral("test.hook"));
    registry.setDatabaseName(m_dir.filePath(QStringLiteral("hook.db")));
    registry.setOpenHook([](QSqlDatabase &db) { Orm::Query(QStringLiteral("PRAGMA no_such_thing = ; ")).exec(db); });
    QVERIFY_EXCEPTION_THROWN(registry.database(), Orm::SqlError);
    QVERIFY(registry.isEmpty());
    QVERIFY(!hasConnectionWithPrefix(QStringLiteral("test.hook")));
}

void TestOrmDatabase::emptyDatabaseNameFails()
{
    Orm::Database registry(QStringLiteral("test.noname"));
    try {
        registry.database();
        QFAIL("a connection without a database name was opened");
    } catch (const Orm::SqlError &e) {
        QVERIFY(e.get().text().contains(QStringLiteral("No database name")));
    }
    QVERIFY(registry.isEmpty());
    QVERIFY(!hasConnectionWithPrefix(QStringLiteral("test.noname")));
}

// A write that meets another connection's lock goes through once it ends,
// and fails (not hangs) when it outlasts the busy timeout.
void TestOrmDatabase::writerWaitsForALockedFileUpToTheTimeout()
{
    const QString path = m_dir.filePath(QStringLiteral("busy.db"));
    Orm::Database registry(QStringLiteral("test.busy"));
    registry.setDatabaseName(path);
    registry.setBusyTimeout(300);
    Orm::Query(QStringLiteral("CREATE TABLE t (x)")).exec(registry.database());
    DatabaseTest::RawConnection blocker(path);

    const auto writeWhileLocked = [&](bool releaseSoon) {
        DatabaseTest::exec(blocker.db(), QStringLiteral("BEGIN IMMEDIATE"));
        QSemaphore started;
        QString failure = QStringLiteral("none");
        std::unique_ptr<QThread> writer(QThread::create([&] {
            started.release();
            try {
                Orm::Query(QStringLiteral("INSERT INTO t VALUES (1)")).exec(registry.database());
                failure.clear();
            } catch (const Orm::SqlError &e) {
                failure = QString::fromLocal8Bit(e.what());
            }
            registry.removeDatabaseByThread();
        }));
        writer->start();
        started.acquire();
        if (releaseSoon) {
            QThread::msleep(50);
            DatabaseTest::exec(blocker.db(), QStringLiteral("COMMIT"));
        }
        const bool ended = writer->wait(10000);
        if (!releaseSoon)
            DatabaseTest::exec(blocker.db(), QStringLiteral("ROLLBACK"));
        return ended ? failure : QStringLiteral("still waiting");
    };
    QCOMPARE(writeWhileLocked(true), QString());
    const QString failure = writeWhileLocked(false);
    QVERIFY2(failure.contains(QLatin1String("locked")), qPrintable(failure));
    QCOMPARE(DatabaseTest::scalar(registry.database(), QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

// A commit that fills the log leaves writing it back into the file to the
// checkpoint thread: the committing thread syncs no database file, yet the file
// gets the pages. A writer that never pauses still keeps the log bounded.
void TestOrmDatabase::aCommitLeavesTheCheckpointToItsOwnThread()
{
    countSyncs();
    const QString path = m_dir.filePath(QStringLiteral("log.db"));
    Orm::Database registry(QStringLiteral("test.log"));
    openWithLog(registry, path);
    const QSqlDatabase db = registry.database();
    // The log's first frames sync its header: not a checkpoint.
    Orm::Query(QStringLiteral("CREATE TABLE t (x BLOB)")).exec(db);
    const auto insertRows = [&db](int rows) {
        for (int i = 0; i < rows; ++i)
            Orm::Query(QStringLiteral("INSERT INTO t VALUES (zeroblob(900))")).exec(db);
    };

    const long syncsBefore = SyncCountingVfs::threadDatabaseSyncs();
    const unsigned long long checkpointsBefore = Orm::backgroundCheckpoints();
    // One page a row: 1,200 pages in one commit, past a checkpoint's worth.
    Orm::Query(QStringLiteral("BEGIN")).exec(db);
    insertRows(1200);
    Orm::Query(QStringLiteral("COMMIT")).exec(db);
    QCOMPARE(SyncCountingVfs::threadDatabaseSyncs(), syncsBefore);
    QTRY_VERIFY(Orm::backgroundCheckpoints() > checkpointsBefore);
    QTRY_VERIFY2(QFileInfo(path).size() > 1200 * 1024, qPrintable(QString::number(QFileInfo(path).size())));

    insertRows(20000);
    const qint64 frameBytes = 1024 + 24;
    const qint64 logBytes = QFileInfo(path + QStringLiteral("-wal")).size();
    QVERIFY2(logBytes < 18000 * frameBytes, qPrintable(QString::number(logBytes)));
    QCOMPARE(DatabaseTest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 21200);
}

// The intake commits every input to the journal: a checkpoint there held up
// every input behind it.
void TestOrmDatabase::theRawEventsJournalsCommitsLeaveItsCheckpointsToo()
{
    countSyncs();
    const QString path = m_dir.filePath(QStringLiteral("RawEventsDB.db"));
    const QVariant journalBefore = qApp->property("DATABASE_NAME_RAW_EVENTS");
    qApp->setProperty("DATABASE_NAME_RAW_EVENTS", path);
    auto restore = qScopeGuard([&] { qApp->setProperty("DATABASE_NAME_RAW_EVENTS", journalBefore); });
    Dal_QxORM::RawEventsDal store;
    const auto race = Entities::EntityPtr<Entities::Race>::create(QVariant(QStringLiteral("race")));
    const auto addInput = [&](int bib) {
        auto event = Entities::EntityPtr<Entities::Event>::create();
        event->setidEvent(QStringLiteral("input %1").arg(bib));
        event->setidRace(race);
        event->setBibNumber(bib);
        event->setTicks(boost::optional<qint64>(bib));
        store.add(event);
    };
    addInput(0);
    // A log started again after a checkpoint caught up syncs its header on
    // the committing thread: a log sync, not a checkpoint, so only syncs of
    // the database file count.
    const long syncsBefore = SyncCountingVfs::threadDatabaseSyncs();
    const unsigned long long checkpointsBefore = Orm::backgroundCheckpoints();
    // An input a commit, each a page or two of log: past a checkpoint's worth.
    for (int bib = 1; bib <= 1500; ++bib)
        addInput(bib);
    QCOMPARE(SyncCountingVfs::threadDatabaseSyncs(), syncsBefore);
    QTRY_VERIFY(Orm::backgroundCheckpoints() > checkpointsBefore);
    QCOMPARE(store.list(false).size(), 1501);
}

// The checkpoint thread opens the file too: none of its connections may
// outlive the file's last user, whose close writes the log back and removes
// it.
void TestOrmDatabase::theLastCloseStillRemovesTheLog()
{
    const QString path = m_dir.filePath(QStringLiteral("close.db"));
    {
        Orm::Database registry(QStringLiteral("test.close"));
        openWithLog(registry, path);
        const QSqlDatabase db = registry.database();
        Orm::Query(QStringLiteral("CREATE TABLE t (x BLOB)")).exec(db);
        const unsigned long long checkpointsBefore = Orm::backgroundCheckpoints();
        Orm::Query(QStringLiteral("BEGIN")).exec(db);
        for (int i = 0; i < 1200; ++i)
            Orm::Query(QStringLiteral("INSERT INTO t VALUES (zeroblob(900))")).exec(db);
        Orm::Query(QStringLiteral("COMMIT")).exec(db);
        QTRY_VERIFY(Orm::backgroundCheckpoints() > checkpointsBefore);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    }
    Orm::waitForFinalClose(path);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

// QThread::wait() returns before the thread's thread_local objects go, its
// kept statements among them; its waiter then closing the thread's
// connection raced their finalizing (a crash of the test run).
void TestOrmDatabase::aFinishedThreadsConnectionIsClosedSafelyFromItsWaiter()
{
    Orm::Database registry(QStringLiteral("test.exit"));
    registry.setDatabaseName(m_dir.filePath(QStringLiteral("exit.db")));
    Orm::Query(QStringLiteral("CREATE TABLE t (x)")).exec(registry.database());
    // Made after the worker's kept statements, so destroyed before them:
    // its waiter closes the connection just as they go.
    struct AtExit
    {
        QSemaphore *exiting = nullptr;
        ~AtExit()
        {
            if (exiting)
                exiting->release();
        }
    };
    // Outlives the last worker, which may still be releasing it.
    static QSemaphore exiting;
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<QThread> worker(QThread::create([&] {
            const QSqlDatabase db = registry.database();
            for (int i = 0; i < Orm::PreparedStatement::KEPT_PER_THREAD; ++i)
                Orm::Query(QStringLiteral("SELECT %1 FROM t").arg(i)).exec(db);
            thread_local AtExit atExit;
            atExit.exiting = &exiting;
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QVERIFY(exiting.tryAcquire(1, 10000));
        registry.closeAllDatabases();
    }
    QVERIFY(registry.isEmpty());
}

template struct DravoTest::Registration<TestOrmDatabase>;

#include "tst_ormdatabase.moc"
