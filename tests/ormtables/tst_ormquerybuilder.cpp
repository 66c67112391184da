// The fluent part of Orm::Query: the text each call adds, values always
// bound under generated names, columns only through the resolver (a table's
// metadata), and a bound date-time in the one stored format.

#include "testmain.h"

#include "orm/engineerror.h"
#include "orm/query.h"
#include "orm/sqlerror.h"

#include <QtSql/QSqlDatabase>
#include <QtTest>

using namespace Wenlo::Vek3;

namespace {

// Columns as "T.c" for a table T with the columns a, b and c.
QString resolve(const QString &column)
{
    // Takes what follows the last dot, or the whole text if there is none: both "T.b" and "b" give
    // "b". What stands before the dot is not checked.
    const QString bare = column.section(QLatin1Char('.'), -1);
    if (bare != QLatin1String("a") && bare != QLatin1String("b") && bare != QLatin1String("c"))
        throw Orm::EngineError::unknownColumn(QStringLiteral("T"), column);
    return QStringLiteral("T.") + bare;
}

} // namespace

// Qt needs this to keep an Orm::Query in a test data column and hand it back through QFETCH. It
// has to stand outside any namespace, with the full name.
Q_DECLARE_METATYPE(Wenlo::Vek3::Orm::Query)

class TestOrmQueryBuilder : public QObject
{
    Q_OBJECT

private slots:
    void rendersEachCall_data();
    void rendersEachCall();
    void unknownColumnIsRefused();
    void runOnItsOwnAQueryMayNotNameColumns();
    void dateTimeIsBoundInTheStoredFormat();
};

// Each row holds a query, the exact text it must give, and its bound values in the order of their
// generated names. The text starts with a space, so it can follow a select directly.
void TestOrmQueryBuilder::rendersEachCall_data()
{
    QTest::addColumn<Orm::Query>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");

    // isNull binds nothing, which is why three conditions give only two values.
    QTest::newRow("conditions") << Orm::Query().where(QStringLiteral("a")).isEqualTo(1).and_(QStringLiteral("T.b")).isNotEqualTo(0)
                                        .or_(QStringLiteral("c")).isNull()
                                << QStringLiteral(" WHERE T.a = :dravo_v1 AND T.b <> :dravo_v2 OR T.c IS NULL") << QVariantList{1, 0};
    // The parenthesis opens before the column, not after it. AND binds tighter than OR, so without
    // the pair a row with b = 65535 would match whatever its a is.
    QTest::newRow("parentheses") << Orm::Query().where(QStringLiteral("a")).isGreaterThan(1).and_OpenParenthesis(QStringLiteral("b"))
                                        .isLessThanOrEqualTo(61440).or_(QStringLiteral("b")).isEqualTo(65535).closeParenthesis()
                                 << QStringLiteral(" WHERE T.a > :dravo_v1 AND (T.b <= :dravo_v2 OR T.b = :dravo_v3)")
                                 << QVariantList{1, 61440, 65535};
    // The operand of customOperator is bound, while free text goes in as it is. A separating space
    // is added only where neither side brings one: "1048576" and ") == 0" get one between them,
    // "== 0" and " AND" do not.
    QTest::newRow("custom operator and free text")
        << Orm::Query().where(QStringLiteral("a")).customOperator(QStringLiteral("&"), 32LL).freeText(QStringLiteral("== 0"))
               .freeText(QStringLiteral(" AND (T.c & ")).freeText(QStringLiteral("1048576")).freeText(QStringLiteral(") == 0"))
        << QStringLiteral(" WHERE T.a & :dravo_v1 == 0 AND (T.c & 1048576 ) == 0") << QVariantList{32LL};
    // An empty list still gives IN (), which SQLite accepts, and uses up no generated name; the
    // pattern after it therefore gets number 5.
    QTest::newRow("lists and ranges") << Orm::Query().where(QStringLiteral("a")).in({1, 2}).and_(QStringLiteral("b")).isBetween(3, 4)
                                             .and_(QStringLiteral("c")).notIn({}).and_(QStringLiteral("c")).like(QStringLiteral("x%"))
                                      << QStringLiteral(" WHERE T.a IN (:dravo_v1, :dravo_v2) AND T.b BETWEEN :dravo_v3 AND :dravo_v4 "
                                                        "AND T.c NOT IN () AND T.c LIKE :dravo_v5")
                                      << QVariantList{1, 2, 3, 4, QStringLiteral("x%")};
    // A second order call continues the list with a comma instead of starting another ORDER BY.
    // The limit is bound first and the offset second.
    QTest::newRow("order and limit") << Orm::Query().orderAsc(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                            .orderDesc(QStringLiteral("c")).limit(10, 20)
                                     << QStringLiteral(" ORDER BY T.a ASC, T.b ASC, T.c DESC LIMIT :dravo_v1 OFFSET :dravo_v2")
                                     << QVariantList{10, 20};
    // Free text after an ordering is added without a comma, so it ends the list of columns.
    QTest::newRow("free text after an order") << Orm::Query().orderDesc(QStringLiteral("a")).freeText(QStringLiteral("LIMIT 1"))
                                              << QStringLiteral(" ORDER BY T.a DESC LIMIT 1") << QVariantList{};
}

void TestOrmQueryBuilder::rendersEachCall()
{
    QFETCH(Orm::Query, query);
    QFETCH(QString, text);
    QFETCH(QVariantList, values);
    QVector<Orm::Query::Bind> binds;
    QCOMPARE(query.builtText(&resolve, binds), text);
    // Also protects the loop below: on different sizes the test returns here, so binds.at(i) stays
    // within range.
    QCOMPARE(binds.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        // Generated names count from 1, the vector from 0.
        QCOMPARE(binds.at(i).first, QStringLiteral(":dravo_v%1").arg(i + 1));
        QCOMPARE(binds.at(i).second, values.at(i));
    }
}

void TestOrmQueryBuilder::unknownColumnIsRefused()
{
    Orm::Query query;
    // Kept outside the try block because building the query must not throw yet: names are only
    // looked up when builtText calls the resolver.
    query.where(QStringLiteral("a")).isEqualTo(1).orderAsc(QStringLiteral("a; DROP TABLE T"));
    QVector<Orm::Query::Bind> binds;
    try {
        query.builtText(&resolve, binds);
        QFAIL("an unknown column was rendered");
    } catch (const Orm::SqlError &e) {
        QCOMPARE(e.get().databaseText(), QStringLiteral("Unknown column a; DROP TABLE T for table T"));
    }
}

void TestOrmQueryBuilder::runOnItsOwnAQueryMayNotNameColumns()
{
    // A connection name of its own leaves the default connection alone, and the in-memory database
    // disappears when it is closed.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("orm-builder"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        Orm::Query numbers(QStringLiteral("WITH n(x) AS (VALUES (1), (2), (3)) SELECT x FROM n"));
        // Takes two rows after skipping one: of 1, 2, 3 the rows 2 and 3 remain, so the first
        // value is 2.
        numbers.limit(2, 1);
        numbers.exec(db);
        QCOMPARE(numbers.rowCount(), 2);
        QCOMPARE(numbers.value(0, 0).toInt(), 2);

        Orm::Query withColumn(QStringLiteral("SELECT 1"));
        // Run directly on a connection, the query has no table whose metadata could resolve x, so
        // a condition on a column is refused.
        withColumn.where(QStringLiteral("x")).isEqualTo(1);
        QVERIFY_EXCEPTION_THROWN(withColumn.exec(db), Orm::SqlError);

        // A bind the text does not use is left out, not an error.
        Orm::Query extra(QStringLiteral("SELECT :used"));
        extra.bind(QStringLiteral(":used"), 5).bind(QStringLiteral(":unused"), 6);
        extra.exec(db);
        QCOMPARE(extra.value(0, 0).toInt(), 5);
    }
    db.close();
    // Lets go of the last handle to the connection; the queries went with the block above.
    // removeDatabase would otherwise warn that the connection is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("orm-builder"));
}

void TestOrmQueryBuilder::dateTimeIsBoundInTheStoredFormat()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("orm-builder-time"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        // Built as local time, so the expected text holds in any time zone. The 7 milliseconds
        // check that the fraction is padded to three digits.
        const QDateTime local(QDate(2024, 7, 1), QTime(9, 5, 3, 7), Qt::LocalTime);
        Orm::Query query(QStringLiteral("SELECT :local, :utc, typeof(:invalid)"));
        // The same instant is bound once as local time and once as UTC; both must be stored as the
        // same local text. An invalid date-time must become NULL, since typeof would report "text"
        // for an empty string.
        query.bind(QStringLiteral(":local"), local)
            .bind(QStringLiteral(":utc"), local.toUTC())
            .bind(QStringLiteral(":invalid"), QDateTime());
        query.exec(db);
        QCOMPARE(query.value(0, 0).toString(), QStringLiteral("2024-07-01T09:05:03.007"));
        QCOMPARE(query.value(0, 1).toString(), QStringLiteral("2024-07-01T09:05:03.007"));
        QCOMPARE(query.value(0, 2).toString(), QStringLiteral("null"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("orm-builder-time"));
}

template struct DravoTest::Registration<TestOrmQueryBuilder>;

#include "tst_ormquerybuilder.moc"
