// The race-database pool: opening through the application properties, one
// connection per thread, a clean failure that leaves nothing open, and the
// maintenance jobs that run on a pool thread.

#include "testmain.h"

#include "database/databasemaintenance.h"
#include "database/databasepool.h"
#include "database/bulkwritecache.h"
#include "database/dbsession.h"
#include "entities/wenloexception.h"
#include "logcapture.h"
#include "orm/database.h"
#include "racefilesupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using DatabaseTest::exec;
using DatabaseTest::scalar;
using Exceptions::WenloException;

class TestDatabasePool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newFileIsCreatedAndLogged();
    void secondOpenPoolFailsAndClosesEverything();
    void unsetDatabaseNameFails_data();
    void unsetDatabaseNameFails();
    void databaseScriptPropertyIsIgnored();
    void workerThreadGetsItsOwnConnection();
    void databaseTrace_data();
    void databaseTrace();
    void flushAndVacuumRunOnAPoolThread();
    void failingVacuumIsLoggedNotThrown();
    void bulkWriteCacheLastsItsScope();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDatabasePool::init()
{
    m_dir.reset(new QTemporaryDir);
    m_path = m_dir->filePath(QStringLiteral("HalvoDB_pool.hdb"));
    qApp->setProperty("DATABASE_NAME", m_path);
    qApp->setProperty("DATABASE_SCRIPT", QVariant());
    qApp->setProperty("DATABASE_TRACE", QVariant());
}

void TestDatabasePool::cleanup()
{
    Dal_QxORM::closeAllDatabases();
    QVERIFY(!DatabaseTest::raceConnectionsLeft());
    Orm::Database::instance().setBusyTimeout(5000);
    Orm::Database::setTraceSqlQuery(true);
}

void TestDatabasePool::newFileIsCreatedAndLogged()
{
    DatabaseTest::LogCapture log;
    Dal_QxORM::openPool();
    QVERIFY(log.contains(QtInfoMsg, QStringLiteral("Bootstrap DB ") + m_path));
    QVERIFY(QFile::exists(m_path));
    QCOMPARE(Orm::Database::instance().connectionCount(), 1);
    QCOMPARE(Orm::Database::instance().databaseName(), m_path);
}

void TestDatabasePool::secondOpenPoolFailsAndClosesEverything()
{
    Dal_QxORM::openPool();
    QVERIFY(!Orm::Database::instance().isEmpty());
    DatabaseTest::LogCapture log;
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("DB pool already open"));
    try {
        Dal_QxORM::openPool();
        QFAIL("the pool was opened twice");
    } catch (const WenloException &e) {
        QCOMPARE(e.message(), QStringLiteral("DB pool already open"));
        QVERIFY(e.cause());
    }
    QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::Dal_QxORM::openPool")));
    QVERIFY(Orm::Database::instance().isEmpty());
    QVERIFY(!DatabaseTest::raceConnectionsLeft());
}

void TestDatabasePool::unsetDatabaseNameFails_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::newRow("not set") << QVariant();
    QTest::newRow("empty") << QVariant(QString());
}

void TestDatabasePool::unsetDatabaseNameFails()
{
    QFETCH(QVariant, name);
    qApp->setProperty("DATABASE_NAME", name);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("DATABASE_NAME is not set"));
    try {
        Dal_QxORM::openPool();
        QFAIL("a race database was opened without a name");
    } catch (const WenloException &e) {
        QVERIFY2(e.message().contains(QStringLiteral("DATABASE_NAME is not set")), qPrintable(e.message()));
    }
    QVERIFY(Orm::Database::instance().isEmpty());
    QVERIFY(!DatabaseTest::raceConnectionsLeft());
}

void TestDatabasePool::databaseScriptPropertyIsIgnored()
{
    const QString script = m_dir->filePath(QStringLiteral("other.sql"));
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SELECT 1;\r\nCREATE TABLE Planted (x);\r\nCREATE TABLE Softwares (idSoftware, SoftwareName, MajorVersion, "
                   "MinorVersion, RevisionVersion, BuildVersion);\r\nINSERT INTO Softwares VALUES ('x', 'HalvoDB', 1, 24, 0, 0);\r\n");
    }
    qApp->setProperty("DATABASE_SCRIPT", script);
    DatabaseTest::LogCapture log;
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("DATABASE_SCRIPT is ignored"));
    Dal_QxORM::openPool();
    QVERIFY(log.contains(QtWarningMsg, QStringLiteral("DATABASE_SCRIPT is ignored")));
    const QSqlDatabase db = Orm::Database::instance().database();
    QVERIFY(!db.tables().contains(QStringLiteral("Planted")));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Configurations")).toInt(), 56);
}

void TestDatabasePool::workerThreadGetsItsOwnConnection()
{
    Dal_QxORM::openPool();
    const QString mainConnection = Orm::Database::instance().database().connectionName();

    QString workerConnection;
    int foreignKeys = -1;
    int trustedSchema = -1;
    QString journal;
    bool droppedOnFinish = false;
    QString failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            {
                Dal_QxORM::DbSession session;
                workerConnection = session.database().connectionName();
                foreignKeys = scalar(session.database(), QStringLiteral("PRAGMA foreign_keys")).toInt();
                journal = scalar(session.database(), QStringLiteral("PRAGMA journal_mode")).toString();
                trustedSchema = scalar(session.database(), QStringLiteral("PRAGMA trusted_schema")).toInt();
                Orm::Query race(QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES ('r', 'SI_AS', 'x')"));
                session.callQuery(race);
            }
            // What every worker does when it finishes.
            Dal_QxORM::removeDatabaseByThread();
            droppedOnFinish = !QSqlDatabase::contains(workerConnection);
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QVERIFY(!workerConnection.isEmpty());
    QVERIFY(workerConnection != mainConnection);
    QCOMPARE(foreignKeys, 1);
    QCOMPARE(journal, QStringLiteral("wal"));
    // No function with side effects runs from a view or trigger of the file.
    QCOMPARE(trustedSchema, 0);
    QVERIFY(droppedOnFinish);
    QCOMPARE(Orm::Database::instance().connectionCount(), 1);
    // The worker's session committed on its own connection.
    QCOMPARE(scalar(Orm::Database::instance().database(), QStringLiteral("SELECT COUNT(*) FROM Races")).toInt(), 1);
}

void TestDatabasePool::databaseTrace_data()
{
    QTest::addColumn<QVariant>("property");
    QTest::addColumn<bool>("traceAfter");
    QTest::newRow("not set") << QVariant() << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
}

void TestDatabasePool::databaseTrace()
{
    QFETCH(QVariant, property);
    QFETCH(bool, traceAfter);
    qApp->setProperty("DATABASE_TRACE", property);
    Dal_QxORM::openPool();
    QCOMPARE(Orm::Database::traceSqlQuery(), traceAfter);
}

void TestDatabasePool::flushAndVacuumRunOnAPoolThread()
{
    Dal_QxORM::openPool();
    exec(Orm::Database::instance().database(), QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES ('r', 'SI_AS', 'x')"));
    DatabaseTest::LogCapture log;
    Dal_QxORM::flush();
    Dal_QxORM::vacuum();
    QVERIFY(log.messages(QtCriticalMsg).isEmpty());
    // The jobs ran on a pool thread, with a connection of its own.
    QVERIFY(Orm::Database::instance().connectionCount() >= 2);
    QCOMPARE(scalar(Orm::Database::instance().database(), QStringLiteral("SELECT COUNT(*) FROM Races")).toInt(), 1);
}

void TestDatabasePool::failingVacuumIsLoggedNotThrown()
{
    Dal_QxORM::openPool();
    // Connections opened from now on (the pool thread's) give up quickly.
    Orm::Database::instance().setBusyTimeout(100);
    DatabaseTest::RawConnection blocker(m_path);
    exec(blocker.db(), QStringLiteral("BEGIN IMMEDIATE"));

    DatabaseTest::LogCapture log;
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("SQL error Vacuum: "));
    Dal_QxORM::vacuum();
    const QStringList critical = log.messages(QtCriticalMsg);
    QCOMPARE(critical.size(), 1);
    QVERIFY2(critical.first().startsWith(QStringLiteral("SQL error Vacuum: ")), qPrintable(critical.first()));
    QVERIFY(critical.first().endsWith(QLatin1Char('\n')));
    exec(blocker.db(), QStringLiteral("ROLLBACK"));
}

// A large write's cache is the calling thread's connection's for the scope
// only: a size left behind would hold that memory for every later statement.
void TestDatabasePool::bulkWriteCacheLastsItsScope()
{
    Dal_QxORM::openPool();
    const QSqlDatabase db = Orm::Database::instance().database();
    const int before = scalar(db, QStringLiteral("PRAGMA cache_size")).toInt();
    QVERIFY(before != -Dal_QxORM::BulkWriteCache::CACHE_KIB);
    {
        const Dal_QxORM::BulkWriteCache cache;
        Dal_QxORM::DbSession session;
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA cache_size")).toInt(), -Dal_QxORM::BulkWriteCache::CACHE_KIB);
        exec(db, QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES ('r', 'SI_AS', 'x')"));
        session.commit();
    }
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA cache_size")).toInt(), before);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Races WHERE idRace = 'r'")).toInt(), 1);
}

template struct DravoTest::Registration<TestDatabasePool>;

#include "tst_databasepool.moc"
