// Rows streamed straight from SQLite read as the same values a Query gives
// for the same statement, with the same binds, and fail the same way.

#include "testmain.h"

#include "orm/database.h"
#include "orm/membervalue.h"
#include "orm/query.h"
#include "orm/rowreader.h"
#include "orm/sqlerror.h"
#include "orm/statementlog.h"
#include "orm/write.h"
#include "racefixture.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using OrmTest::RaceFixture;

namespace {

// Every cell of every row of query, streamed, as value, number and text.
struct Streamed
{
    // All three are indexed by row, then column, and have the same shape, because each cell is
    // read in all three ways.
    QVector<QVector<QVariant>> values;
    QVector<QVector<boost::optional<qint64>>> numbers;
    QVector<QVector<boost::optional<QString>>> texts;
};

// Copies each cell while its row is current, since the reader is only handed to the callback for
// one row at a time.
Streamed stream(const Orm::Query &query)
{
    Streamed rows;
    Orm::forEachRow(query, [&rows](const Orm::RowReader &row) {
        QVector<QVariant> values;
        QVector<boost::optional<qint64>> numbers;
        QVector<boost::optional<QString>> texts;
        for (int column = 0; column < row.columnCount(); ++column) {
            values.append(row.value(column));
            numbers.append(row.number(column));
            texts.append(row.text(column));
        }
        // Past the last column, as Query::value answers.
        QVERIFY(!row.value(row.columnCount()).isValid());
        rows.values.append(values);
        rows.numbers.append(numbers);
        rows.texts.append(texts);
    });
    return rows;
}

// The streamed rows against what Query reads from the same statement.
void compareWithQuery(Orm::Query query)
{
    // The query is streamed before callQuery fills it with rows. It is taken by value, so the
    // caller's query keeps its binds and gains no result.
    const Streamed streamed = stream(query);
    Orm::callQuery(query);
    // A differing row count ends the function here, which keeps the indexing below within bounds.
    QCOMPARE(streamed.values.size(), query.rowCount());
    for (int row = 0; row < query.rowCount(); ++row) {
        QCOMPARE(streamed.values.at(row).size(), query.columnCount());
        for (int column = 0; column < query.columnCount(); ++column) {
            const QVariant expected = query.value(row, column);
            const QVariant read = streamed.values.at(row).at(column);
            const QByteArray where = QByteArray::number(row) + ", " + QByteArray::number(column);
            // QVariants of different numeric types can compare equal, such as an int 1 and a long
            // long 1, so the type is checked separately, and so is null.
            QVERIFY2(read.userType() == expected.userType() && read.isNull() == expected.isNull() && read == expected,
                     where.constData());
            // The direct number and text reads skip the QVariant, so they must agree with what the
            // usual conversion makes of Query's value, including when the result is none.
            QVERIFY2(streamed.numbers.at(row).at(column)
                         == Orm::MemberValue<boost::optional<qint64>>::fromVariant(expected),
                     where.constData());
            QVERIFY2(streamed.texts.at(row).at(column)
                         == Orm::MemberValue<boost::optional<QString>>::fromVariant(expected),
                     where.constData());
        }
    }
}

} // namespace

class TestOrmRowReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.reset(new RaceFixture); }
    void cleanupTestCase() { m_fixture.reset(); }

    void cellsReadAsQueryReadsThem_data()
    {
        QTest::addColumn<QString>("sql");
        // The texts '12', ' 7' and 'x1' test how text turns into a number, 3.7 and -0.5 how
        // fractions do, and x'' stands beside '' and NULL as three different kinds of nothing.
        QTest::newRow("each storage class") << "SELECT 42, -9223372036854775807, 2.5, 3.7, -0.5, 'text', '', "
                                               "'12', ' 7', 'x1', x'00ff41', x'', NULL";
        QTest::newRow("not ASCII") << QString::fromUtf8("SELECT 'Müller', '東京', '😀'");
        QTest::newRow("rows in order") << "SELECT * FROM (VALUES (1, 'a'), (NULL, NULL), (3, 'c'))";
        // Both ways must give zero rows; the visitor is then never called.
        QTest::newRow("no row") << "SELECT 1 WHERE 0";
    }

    void cellsReadAsQueryReadsThem()
    {
        QFETCH(QString, sql);
        compareWithQuery(Orm::Query(sql));
    }

    // A table's columns, whatever their declared type, give what SQLite stored.
    void tableCellsReadAsQueryReadsThem()
    {
        // No expected rows are written down here: what Query reads from the same table is the
        // measure.
        Orm::Query starts(QStringLiteral("SELECT * FROM StartingLists"));
        compareWithQuery(starts);
        Orm::Query athletes(QStringLiteral("SELECT * FROM Athletes"));
        compareWithQuery(athletes);
    }

    void bindsAsQueryBindsThem()
    {
        // :null and :bytes each appear twice, so one bind has to serve both places. The typeof()
        // calls show which storage class SQLite received.
        Orm::Query query(QStringLiteral("SELECT :int, :long, :unsigned, :double, :text, :empty, :null, :nullText, "
                                        ":bytes, :flag, :dateTime, :date, :time, typeof(:null), typeof(:bytes)"));
        // 1 << 40 needs more than 32 bits. The byte array gives its length explicitly because it
        // starts with a zero byte, and the empty and the null text are bound separately to keep
        // them apart.
        query.bind(QStringLiteral(":int"), 7)
            .bind(QStringLiteral(":long"), qlonglong(1) << 40)
            .bind(QStringLiteral(":unsigned"), quint64(5))
            .bind(QStringLiteral(":double"), 1.25)
            .bind(QStringLiteral(":text"), QString::fromUtf8("Müller"))
            .bind(QStringLiteral(":empty"), QStringLiteral(""))
            .bind(QStringLiteral(":null"), QVariant())
            .bind(QStringLiteral(":nullText"), QString())
            .bind(QStringLiteral(":bytes"), QByteArray("\0a", 2))
            .bind(QStringLiteral(":flag"), true)
            .bind(QStringLiteral(":dateTime"), QDateTime(QDate(2024, 6, 12), QTime(10, 0, 30, 5)))
            .bind(QStringLiteral(":date"), QDate(2024, 6, 12))
            .bind(QStringLiteral(":time"), QTime(10, 0, 30, 5))
            // Not in the statement: left out, as Query leaves it.
            .bind(QStringLiteral(":unused"), 1);
        compareWithQuery(query);
    }

    void failsAsQueryFails_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // The test binds :bound, so the message has to name the placeholder that is really missing
        // and not merely the first one.
        QTest::newRow("unbound placeholder") << "SELECT :bound, :missing" << "Unbound placeholder :missing";
        QTest::newRow("positional placeholder") << "SELECT ?" << "Unbound placeholder ?";
        QTest::newRow("not SQL") << "SELEC 1" << "syntax error";
        QTest::newRow("no such table") << "SELECT * FROM Nowhere" << "no such table";
        // Fails at its second row, after the first was read.
        QTest::newRow("failing step")
            << "SELECT abs(column1) FROM (VALUES (1), (-9223372036854775807 - 1))" << "integer overflow";
    }

    // In the failing step abs(1) yields a first row; the second value is the smallest 64-bit
    // integer, which has no positive counterpart, so SQLite reports an overflow midway through the
    // reading.
    void failsAsQueryFails()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        Orm::Query query(sql);
        // Bound for each data row, though only one statement contains it; a bind without a
        // placeholder is left out and causes no error of its own.
        query.bind(QStringLiteral(":bound"), 1);
        try {
            // The visitor does nothing, so any exception comes from preparing, binding or stepping
            // the statement.
            Orm::forEachRow(query, [](const Orm::RowReader &) {});
            QFAIL("no SqlError");
        } catch (const Orm::SqlError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
    }

    // What the caller throws goes on, and the statement is finished first:
    // a table it read can be dropped at once.
    void visitorFailureFinishesTheStatement()
    {
        RaceFixture::exec(QStringLiteral("CREATE TABLE Streamed (value)"));
        RaceFixture::exec(QStringLiteral("INSERT INTO Streamed VALUES (1), (2)"));
        int seen = 0;
        QVERIFY_EXCEPTION_THROWN(Orm::forEachRow(Orm::Query(QStringLiteral("SELECT value FROM Streamed")),
                                                 [&seen](const Orm::RowReader &) {
                                                     ++seen;
                                                     throw std::runtime_error("stop");
                                                 }),
                                 std::runtime_error);
        // Of the two rows only the first was visited: the exception ended the reading at once.
        QCOMPARE(seen, 1);
        // SQLite refuses to drop a table that an unfinished statement is still reading, so this
        // line depends on the statement having been finished.
        RaceFixture::exec(QStringLiteral("DROP TABLE Streamed"));
    }

    void recordedInTheStatementLog()
    {
        // The log has to exist before the statement runs. The comparison then demands exactly one
        // entry with the statement's own text.
        Orm::StatementLog log;
        Orm::forEachRow(Orm::Query(QStringLiteral("SELECT 1")), [](const Orm::RowReader &) {});
        QCOMPARE(log.statements(), QStringList{QStringLiteral("SELECT 1")});
    }

private:
    std::unique_ptr<RaceFixture> m_fixture;
};

template struct DravoTest::Registration<TestOrmRowReader>;
#include "tst_ormrowreader.moc"
