// The last close of a file on the closer thread: whatever looks at the file
// right after its connections are closed (a new connection, a read-only
// snapshot, a copy, a look for its companions) sees every committed row and
// no log left; a process killed before or while its closer runs loses none
// of them.

#include "testmain.h"

#include "database/databasefiles.h"
#include "database/filecopy.h"
#include "database/readonlyfile.h"
#include "orm/database.h"
#include "orm/finalclose.h"
#include "orm/query.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtTest>

using namespace Wenlo::Vek3;

namespace {

constexpr int ROWS = 3000;

void useLog(Orm::Database &registry, const QString &path)
{
    registry.setDatabaseName(path);
    registry.setOpenHook([](QSqlDatabase &db) { Orm::Query(QStringLiteral("PRAGMA journal_mode = WAL")).exec(db); });
}

// ROWS rows in commits of a hundred; every connection closed on return.
void writeRows(const QString &path)
{
    Orm::Database registry(QStringLiteral("test.final.writer"));
    useLog(registry, path);
    {
        const QSqlDatabase db = registry.database();
        Orm::Query(QStringLiteral("CREATE TABLE t (x BLOB)")).exec(db);
        for (int row = 0; row < ROWS; row += 100) {
            Orm::Query(QStringLiteral("BEGIN")).exec(db);
            for (int n = 0; n < 100; ++n)
                Orm::Query(QStringLiteral("INSERT INTO t VALUES (zeroblob(500))")).exec(db);
            Orm::Query(QStringLiteral("COMMIT")).exec(db);
        }
    }
    registry.closeAllDatabases();
}

int rowsOnRegistry(const QString &path)
{
    Orm::Database registry(QStringLiteral("test.final.reader"));
    useLog(registry, path);
    Orm::Query query(QStringLiteral("SELECT COUNT(*) FROM t"));
    query.exec(registry.database());
    return query.value(0, 0).toInt();
}

int rowsOnSnapshot(const QString &path)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test.final.snapshot"));
        if (Dal_QxORM::openReadOnly(db, path, Dal_QxORM::ReadOnlyView::Snapshot).isEmpty()) {
            Orm::Query query(QStringLiteral("SELECT COUNT(*) FROM t"));
            query.exec(db);
            rows = query.value(0, 0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test.final.snapshot"));
    return rows;
}

} // namespace

class TestFinalClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void whatComesRightAfterTheCloseSeesEveryRow_data();
    void whatComesRightAfterTheCloseSeesEveryRow();
    void aProcessKilledAroundItsLastCloseLosesNothing_data();
    void aProcessKilledAroundItsLastCloseLosesNothing();

private:
    QTemporaryDir m_dir;
    bool m_awaitedBefore = true;
};

void TestFinalClose::initTestCase()
{
    // As in the application: a close returns before its file's last close.
    m_awaitedBefore = Orm::awaitFinalCloses(false);
}

void TestFinalClose::cleanupTestCase()
{
    Orm::waitForFinalCloses();
    Orm::awaitFinalCloses(m_awaitedBefore);
}

void TestFinalClose::whatComesRightAfterTheCloseSeesEveryRow_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("new connection") << QStringLiteral("registry");
    QTest::newRow("read-only snapshot") << QStringLiteral("snapshot");
    QTest::newRow("file copy") << QStringLiteral("copy");
    QTest::newRow("look for companions") << QStringLiteral("companions");
}

void TestFinalClose::whatComesRightAfterTheCloseSeesEveryRow()
{
    QFETCH(QString, road);
    const QString path = m_dir.filePath(road + QStringLiteral(".db"));
    writeRows(path);

    if (road == QLatin1String("registry")) {
        QCOMPARE(rowsOnRegistry(path), ROWS);
    } else if (road == QLatin1String("snapshot")) {
        QCOMPARE(rowsOnSnapshot(path), ROWS);
    } else if (road == QLatin1String("copy")) {
        const QString copy = m_dir.filePath(QStringLiteral("copy-of.db"));
        QVERIFY(Dal_QxORM::copyFileNow(path, copy));
        QCOMPARE(rowsOnSnapshot(copy), ROWS);
    } else {
        // The log has been written back and removed, so the file alone holds every row.
        QVERIFY(!Dal_QxORM::anyCompanionExists(path));
        QCOMPARE(rowsOnSnapshot(path), ROWS);
    }
    Orm::waitForFinalCloses();
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

void TestFinalClose::aProcessKilledAroundItsLastCloseLosesNothing_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("before its closer") << true;
    QTest::newRow("while its closer runs") << false;
}

void TestFinalClose::aProcessKilledAroundItsLastCloseLosesNothing()
{
    QFETCH(bool, held);
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/database_finalclosechild");
    QVERIFY2(QFileInfo(child).isExecutable(), qPrintable(child));
    const QString path = m_dir.filePath(held ? QStringLiteral("held.db") : QStringLiteral("running.db"));

    QProcess process;
    process.start(child, {path, QString::number(ROWS), held ? QStringLiteral("held") : QStringLiteral("free")});
    QVERIFY(process.waitForStarted());
    QByteArray output;
    while (!output.contains("closed\n") && process.state() == QProcess::Running) {
        process.waitForReadyRead(10000);
        output += process.readAllStandardOutput();
    }
    QVERIFY2(output.contains("closed\n"), output.constData());
    // Held, the log is still there when the process dies.
    if (held)
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    process.kill();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);

    QCOMPARE(rowsOnRegistry(path), ROWS);
    Orm::waitForFinalClose(path);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

template struct DravoTest::Registration<TestFinalClose>;
#include "tst_finalclose.moc"
