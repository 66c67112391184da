// Statements kept prepared between runs: they must never outlive their
// connection, hold a lock, or hide a change of the schema.

#include "testmain.h"

#include "orm/preparedstatement.h"
#include "orm/query.h"
#include "orm/sqlerror.h"
#include "racefilesupport.h"

#include <QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtTest>

using namespace Wenlo::Vek3;

namespace {

const QString CONNECTION = QStringLiteral("test.prepared");
const QString COUNT = QStringLiteral("SELECT count(*) FROM Items");

void createItems(const QString &path, int rows)
{
    DatabaseTest::RawConnection raw(path);
    DatabaseTest::exec(raw.db(), QStringLiteral("CREATE TABLE Items (id INTEGER PRIMARY KEY, name text NOT NULL UNIQUE)"));
    for (int i = 0; i < rows; ++i)
        DatabaseTest::exec(raw.db(), QStringLiteral("INSERT INTO Items (name) VALUES (:name)"),
                           {{QStringLiteral(":name"), QStringLiteral("item %1").arg(i)}});
}

QSqlDatabase openConnection(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::contains(CONNECTION) ? QSqlDatabase::database(CONNECTION, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CONNECTION);
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

void removeConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(CONNECTION, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(CONNECTION);
}

qlonglong count(const QSqlDatabase &db)
{
    return DatabaseTest::exec(db, COUNT).value(0, 0).toLongLong();
}

} // namespace

class TestPreparedStatement : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { removeConnection(); }
    void aKeptStatementFollowsItsConnection_data();
    void aKeptStatementFollowsItsConnection();
    void aKeptStatementHoldsNoLock();
    void aSchemaChangeIsSeen_data();
    void aSchemaChangeIsSeen();
    void manyTextsOnOneThread();

private:
    QTemporaryDir m_dir;
};

void TestPreparedStatement::aKeptStatementFollowsItsConnection_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("closed and opened again") << false;
    QTest::newRow("removed and added again under its name") << true;
}

// A statement kept for a connection name must not read the file that name
// had before: the second file has another count.
void TestPreparedStatement::aKeptStatementFollowsItsConnection()
{
    QFETCH(bool, removed);
    const QString first = m_dir.filePath(QStringLiteral("first-%1.db").arg(removed));
    const QString second = m_dir.filePath(QStringLiteral("second-%1.db").arg(removed));
    createItems(first, 2);
    createItems(second, 5);

    QCOMPARE(count(openConnection(first)), 2);
    QCOMPARE(count(openConnection(first)), 2);
    if (removed) {
        removeConnection();
    } else {
        QSqlDatabase db = QSqlDatabase::database(CONNECTION, false);
        db.close();
    }
    QCOMPARE(count(openConnection(second)), 5);
    QCOMPARE(count(openConnection(second)), 5);
}

// Reset after each run, also after a failed one: the table can be dropped
// (SQLite refuses while a statement on it is still stepping) and another
// connection can write.
void TestPreparedStatement::aKeptStatementHoldsNoLock()
{
    const QString path = m_dir.filePath(QStringLiteral("locks.db"));
    createItems(path, 3);
    const QSqlDatabase db = openConnection(path);
    const QString insert = QStringLiteral("INSERT INTO Items (name) VALUES (:name)");
    QCOMPARE(count(db), 3);
    QVERIFY_EXCEPTION_THROWN(DatabaseTest::exec(db, insert, {{QStringLiteral(":name"), QStringLiteral("item 0")}}),
                             Orm::SqlError);
    DatabaseTest::exec(db, insert, {{QStringLiteral(":name"), QStringLiteral("item 3")}});
    QCOMPARE(count(db), 4);

    {
        DatabaseTest::RawConnection other(path);
        DatabaseTest::exec(other.db(), QStringLiteral("BEGIN IMMEDIATE"));
        DatabaseTest::exec(other.db(), insert, {{QStringLiteral(":name"), QStringLiteral("item 4")}});
        DatabaseTest::exec(other.db(), QStringLiteral("COMMIT"));
    }
    QCOMPARE(count(db), 5);
    DatabaseTest::exec(db, QStringLiteral("DROP TABLE Items"));
}

void TestPreparedStatement::aSchemaChangeIsSeen_data()
{
    QTest::addColumn<bool>("byAnother");
    QTest::newRow("changed on its own connection") << false;
    QTest::newRow("changed on another connection") << true;
}

// A column added under a kept "SELECT *" (QtSql would size the row by the old
// count and write past it) and under a kept statement of named columns.
void TestPreparedStatement::aSchemaChangeIsSeen()
{
    QFETCH(bool, byAnother);
    const QString path = m_dir.filePath(QStringLiteral("schema-%1.db").arg(byAnother));
    createItems(path, 1);
    const QSqlDatabase db = openConnection(path);
    const QString all = QStringLiteral("SELECT * FROM Items");
    const QString named = QStringLiteral("SELECT name, id FROM Items");
    QCOMPARE(DatabaseTest::exec(db, all).columnNames().size(), 2);
    QCOMPARE(DatabaseTest::exec(db, named).value(0, 0).toString(), QStringLiteral("item 0"));
    const QString alter = QStringLiteral("ALTER TABLE Items ADD COLUMN size bigint NULL DEFAULT 7");
    if (byAnother)
        DatabaseTest::exec(DatabaseTest::RawConnection(path).db(), alter);
    else
        DatabaseTest::exec(db, alter);
    const Orm::Query after = DatabaseTest::exec(db, all);
    QCOMPARE(after.columnNames().size(), 3);
    QCOMPARE(after.value(0, QStringLiteral("size")).toInt(), 7);
    QCOMPARE(after.value(0, QStringLiteral("name")).toString(), QStringLiteral("item 0"));
    const Orm::Query namedAfter = DatabaseTest::exec(db, named);
    QCOMPARE(namedAfter.columnNames(), (QStringList{QStringLiteral("name"), QStringLiteral("id")}));
    QCOMPARE(namedAfter.value(0, 1).toInt(), 1);
}

// More texts than a thread keeps: the oldest are dropped, and each text still
// answers its own question when it comes back.
void TestPreparedStatement::manyTextsOnOneThread()
{
    const QString path = m_dir.filePath(QStringLiteral("many.db"));
    createItems(path, 10);
    const QSqlDatabase db = openConnection(path);
    const int texts = 2 * Orm::PreparedStatement::KEPT_PER_THREAD;
    for (int round = 0; round < 2; ++round) {
        for (int limit = 0; limit < texts; ++limit) {
            const Orm::Query rows = DatabaseTest::exec(
                db, QStringLiteral("SELECT count(*) FROM (SELECT id FROM Items LIMIT %1)").arg(limit));
            QCOMPARE(rows.value(0, 0).toInt(), qMin(limit, 10));
        }
    }
}

template struct DravoTest::Registration<TestPreparedStatement>;
#include "tst_preparedstatement.moc"
