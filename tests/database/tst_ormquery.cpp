// Orm::Query: named binds, result rows, and the refusal of a statement with
// an unbound placeholder (QtSql alone would bind NULL to it).

#include "testmain.h"

#include "orm/query.h"
#include "orm/sqlerror.h"
#include "racefilesupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;

// Checks Orm::Query against a real SQLite file: values bound by name, result rows read back by
// index or column name, and errors passed on as Orm::SqlError. initTestCase() opens one connection
// and creates Items, and the tests then share both. Nothing empties the table between tests, so
// they select from a known id or compare counts before and after instead of expecting fixed
// totals. placeholders_data() supplies statements to placeholders(), which accepts a run or a
// refusal depending on the names listed as unbound.
class TestOrmQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bindsAndReadsRows();
    void placeholders_data();
    void placeholders();
    void unboundPlaceholderRunsNothing();
    void sqlErrorCarriesTheDatabaseText();

private:
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first and the connection is gone before the
    // directory with its file is removed.
    std::unique_ptr<DatabaseTest::RawConnection> m_raw;
};

void TestOrmQuery::initTestCase()
{
    m_raw.reset(new DatabaseTest::RawConnection(m_dir.filePath(QStringLiteral("query.db"))));
    DatabaseTest::exec(m_raw->db(), QStringLiteral("CREATE TABLE Items (id INTEGER PRIMARY KEY AUTOINCREMENT, name text NOT NULL, "
                                                   "size bigint NULL, weight double NULL)"));
}

void TestOrmQuery::cleanupTestCase()
{
    m_raw.reset();
}

void TestOrmQuery::bindsAndReadsRows()
{
    Orm::Query insert(QStringLiteral("INSERT INTO Items (name, size, weight) VALUES (:name, :size, :weight)"));
    // The quote in the name would end the SQL literal if the value were pasted into the text. The
    // empty QVariant has to arrive as NULL, which the read below checks with isNull().
    insert.bind(QStringLiteral(":name"), QStringLiteral("it's"))
        .bind(QStringLiteral(":size"), QVariant())
        .bind(QStringLiteral(":weight"), 2.5);
    insert.exec(m_raw->db());
    QCOMPARE(insert.numRowsAffected(), 1);
    const qlonglong id = insert.lastInsertId().toLongLong();
    QVERIFY(id > 0);

    // Rebinding replaces the value.
    insert.bind(QStringLiteral(":name"), QStringLiteral("second")).bind(QStringLiteral(":size"), 7);
    // :weight is not bound again: the 2.5 from the first run must still be held, or this run would
    // be refused as unbound.
    insert.exec(m_raw->db());

    // Starting at the first inserted id keeps out older rows, and the order makes row 0 "it's" and
    // row 1 "second".
    Orm::Query select(QStringLiteral("SELECT name, size, weight FROM Items WHERE id >= :id ORDER BY id"));
    select.bind(QStringLiteral(":id"), id);
    select.exec(m_raw->db());
    QCOMPARE(select.columnNames(), (QStringList{QStringLiteral("name"), QStringLiteral("size"), QStringLiteral("weight")}));
    QCOMPARE(select.rowCount(), 2);
    QCOMPARE(select.value(0, QStringLiteral("name")).toString(), QStringLiteral("it's"));
    QVERIFY(select.value(0, QStringLiteral("size")).isNull());
    QCOMPARE(select.value(0, 2).toDouble(), 2.5);
    QCOMPARE(select.value(1, 0).toString(), QStringLiteral("second"));
    QCOMPARE(select.value(1, 1).toLongLong(), 7);
    // Two rows have the indexes 0 and 1, so 2 is past the end. That and an unknown column name
    // give an invalid QVariant, not an exception.
    QVERIFY(!select.value(2, 0).isValid());
    QVERIFY(!select.value(0, QStringLiteral("nope")).isValid());
}

void TestOrmQuery::placeholders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("bound");
    QTest::addColumn<QStringList>("unbound");

    QTest::newRow("one of two unbound") << QStringLiteral("SELECT :a, :b") << QStringList{QStringLiteral(":a")}
                                        << QStringList{QStringLiteral(":b")};
    QTest::newRow("repeated name bound once") << QStringLiteral("SELECT :a + :a") << QStringList{QStringLiteral(":a")}
                                              << QStringList();
    QTest::newRow("text in quotes is no placeholder") << QStringLiteral("SELECT ':a', \":b\"") << QStringList() << QStringList();
    // SQLite reads square brackets as quotes around an identifier. The inner SELECT names its
    // column :x so that the outer one has something to read.
    QTest::newRow("bracketed name is no placeholder") << QStringLiteral("SELECT [:x] FROM (SELECT 1 AS [:x])") << QStringList()
                                                      << QStringList();
    // The same name stands once in quotes and once free, so skipping the quoted text must not also
    // skip the placeholder after it.
    QTest::newRow("unbound after a quoted one") << QStringLiteral("SELECT ':a', :a") << QStringList()
                                                << QStringList{QStringLiteral(":a")};
    QTest::newRow("name without colon does not bind") << QStringLiteral("SELECT :a") << QStringList{QStringLiteral("a")}
                                                      << QStringList{QStringLiteral(":a")};
}

void TestOrmQuery::placeholders()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, bound);
    QFETCH(QStringList, unbound);

    Orm::Query query(sql);
    for (const QString &name : bound)
        query.bind(name, 1);
    // One body serves both outcomes: if exec() returns, the unbound list must be empty, and if it
    // throws, the list must have entries and the error must name each of them.
    try {
        query.exec(m_raw->db());
        QVERIFY2(unbound.isEmpty(), "an unbound placeholder was run");
        QCOMPARE(query.rowCount(), 1);
    } catch (const Orm::SqlError &e) {
        QVERIFY2(!unbound.isEmpty(), e.what());
        for (const QString &name : unbound)
            QVERIFY2(e.get().text().contains(QStringLiteral("Unbound placeholder ") + name), e.what());
    }
}

void TestOrmQuery::unboundPlaceholderRunsNothing()
{
    // Earlier tests left rows in Items, so the check is that this count stays the same, not that
    // it is zero.
    const qlonglong before = DatabaseTest::scalar(m_raw->db(), QStringLiteral("SELECT COUNT(*) FROM Items")).toLongLong();
    // size may be NULL: only the check stops this row.
    Orm::Query insert(QStringLiteral("INSERT INTO Items (name, size) VALUES (:name, :size)"));
    insert.bind(QStringLiteral(":name"), QStringLiteral("unbound size"));
    try {
        insert.exec(m_raw->db());
        QFAIL("a statement with an unbound placeholder ran");
    } catch (const Orm::SqlError &e) {
        QVERIFY2(e.get().text().contains(QStringLiteral("Unbound placeholder :size")), e.what());
    }
    QCOMPARE(DatabaseTest::scalar(m_raw->db(), QStringLiteral("SELECT COUNT(*) FROM Items")).toLongLong(), before);

    // An explicit NULL is a bound value.
    Orm::Query nullSize(QStringLiteral("SELECT :size IS NULL"));
    nullSize.bind(QStringLiteral(":size"), QVariant());
    nullSize.exec(m_raw->db());
    QCOMPARE(nullSize.value(0, 0).toInt(), 1);
}

void TestOrmQuery::sqlErrorCarriesTheDatabaseText()
{
    // The one placeholder is bound, so the statement gets past the placeholder check and it is
    // SQLite that refuses the missing name.
    Orm::Query insert(QStringLiteral("INSERT INTO Items (size) VALUES (:size)"));
    insert.bind(QStringLiteral(":size"), 1);
    try {
        insert.exec(m_raw->db());
        QFAIL("a NOT NULL column was left empty");
    } catch (const Orm::SqlError &e) {
        QCOMPARE(e.get().databaseText(), QStringLiteral("NOT NULL constraint failed: Items.name"));
        QCOMPARE(QString::fromLocal8Bit(e.what()), e.get().text());
    }
}

template struct DravoTest::Registration<TestOrmQuery>;

#include "tst_ormquery.moc"
