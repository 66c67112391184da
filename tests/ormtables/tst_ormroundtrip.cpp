// Every table class writes a row and reads it back unchanged, with NULL,
// empty text and 0 kept apart: an absent optional is NULL in the file, an
// empty text is '' and a zero is 0, and each reads back as it went in.

#include "testmain.h"

#include "alltables.h"
#include "orm/fetch.h"
#include "orm/sqlerror.h"
#include "orm/write.h"
#include "racefixture.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using OrmTest::RaceFixture;

namespace {

enum class Sample { Nulls, Zeros, Values };

// The value a row of the given sample holds in column number i.
QVariant sampleValue(const Orm::ColumnInfo &column, Sample sample, int i)
{
    if (column.optional && sample == Sample::Nulls)
        return QVariant();
    const bool zero = sample != Sample::Values;
    if (column.sqlType == QLatin1String("INTEGER"))
        return zero ? QVariant(0LL) : QVariant(1000000000000LL + i);
    if (column.sqlType == QLatin1String("FLOAT"))
        return zero ? QVariant(0.0) : QVariant(1.5 + i);
    if (column.sqlType == QLatin1String("SMALLINT"))
        return QVariant(!zero);
    if (column.sqlType == QLatin1String("TIMESTAMP")) {
        // No "zero" date-time exists; a plain one must still be valid.
        return zero ? QDateTime::fromMSecsSinceEpoch(0) : QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 123)).addSecs(i);
    }
    return zero ? QString(QLatin1String("")) : QStringLiteral("text %1 'quoted' \u00e9").arg(i);
}

// What typeof() says of a cell holding value.
QString storageClass(const QString &sqlType, const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (sqlType == QLatin1String("INTEGER") || sqlType == QLatin1String("SMALLINT"))
        return QStringLiteral("integer");
    if (sqlType == QLatin1String("FLOAT"))
        return QStringLiteral("real");
    return QStringLiteral("text");
}

bool foreignKeyAllowsNull(const QString &table, const QString &column)
{
    const Orm::Query info = RaceFixture::exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (int r = 0; r < info.rowCount(); ++r) {
        if (info.value(r, QStringLiteral("name")).toString() == column)
            return info.value(r, QStringLiteral("notnull")).toInt() == 0;
    }
    return false;
}

template <class T>
void roundTrip(const RaceFixture &fixture, Sample sample)
{
    const Orm::Table<T> &table = Orm::Table<T>::instance();
    // The persisted values in the engine's column order: key, columns, foreign keys.
    QVector<QVariant> expected;
    expected.append(table.isAutoIncrement() ? QVariant() : QVariant(RaceFixture::newKey()));
    for (int i = 0; i < table.columns().size(); ++i)
        expected.append(sampleValue(table.columns().at(i), sample, i));
    for (const Orm::ManyToOneInfo &relation : table.manyToOne()) {
        const bool leaveEmpty = sample == Sample::Nulls && foreignKeyAllowsNull(table.name(), relation.name);
        expected.append(leaveEmpty ? QVariant() : fixture.parentKey(relation.parent().name()));
        QVERIFY2(!expected.last().isNull() || leaveEmpty, qPrintable(relation.name));
    }

    T row;
    for (int i = table.isAutoIncrement() ? 1 : 0; i < expected.size(); ++i)
        table.setValue(row, i, expected.at(i));
    Orm::insert(row);
    const QVariant key = table.keyOf(row);
    if (table.isAutoIncrement()) {
        QVERIFY(key.toLongLong() > 0);
        expected[0] = key;
    }

    T fetched;
    table.setKey(fetched, key);
    Orm::fetchById(fetched);
    const QStringList names = table.columnNames();
    const QVector<QVariant> read = table.values(fetched);
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(read.at(i) == expected.at(i) && read.at(i).isNull() == expected.at(i).isNull(),
                 qPrintable(QStringLiteral("%1: expected %2%3, read %4%5")
                                .arg(names.at(i), expected.at(i).toString(), expected.at(i).isNull() ? QStringLiteral(" (NULL)") : QString(),
                                     read.at(i).toString(), read.at(i).isNull() ? QStringLiteral(" (NULL)") : QString())));
    }

    // What the file holds, column by column.
    const QString keyColumn = table.key().name;
    for (int i = 0; i < names.size(); ++i) {
        const QString sqlType = i == 0 ? table.key().sqlType
                                       : i <= table.columns().size() ? table.columns().at(i - 1).sqlType
                                                                     : QStringLiteral("TEXT");
        const QVariant stored = RaceFixture::scalar(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE %3 = :key")
                                                        .arg(names.at(i), table.name(), keyColumn),
                                                    {{QStringLiteral(":key"), key}});
        QCOMPARE(names.at(i) + QLatin1Char(' ') + stored.toString(),
                 names.at(i) + QLatin1Char(' ') + storageClass(sqlType, expected.at(i)));
    }

    Orm::deleteById(fetched);
    Orm::Query byKey;
    byKey.where(keyColumn).isEqualTo(key);
    QCOMPARE(Orm::count<T>(byKey), 0LL);
}

using RoundTrip = std::function<void(const RaceFixture &, Sample)>;

QMap<QString, RoundTrip> roundTrips()
{
    QMap<QString, RoundTrip> result;
    OrmTest::visitTables([&result](auto tag) {
        using T = typename decltype(tag)::Type;
        result.insert(Orm::Table<T>::instance().name(), &roundTrip<T>);
    });
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Sample)

class TestOrmRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyClassKeepsNullEmptyAndZeroApart_data();
    void everyClassKeepsNullEmptyAndZeroApart();

private:
    std::unique_ptr<RaceFixture> m_fixture;
};

void TestOrmRoundTrip::initTestCase()
{
    m_fixture.reset(new RaceFixture);
}

void TestOrmRoundTrip::cleanupTestCase()
{
    m_fixture.reset();
}

void TestOrmRoundTrip::everyClassKeepsNullEmptyAndZeroApart_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Sample>("sample");
    const QMap<QString, RoundTrip> all = roundTrips();
    QCOMPARE(all.size(), 22);
    for (const QString &table : all.keys()) {
        QTest::newRow(qPrintable(table + QLatin1String(" nulls"))) << table << Sample::Nulls;
        QTest::newRow(qPrintable(table + QLatin1String(" zeros"))) << table << Sample::Zeros;
        QTest::newRow(qPrintable(table + QLatin1String(" values"))) << table << Sample::Values;
    }
}

void TestOrmRoundTrip::everyClassKeepsNullEmptyAndZeroApart()
{
    QFETCH(QString, table);
    QFETCH(Sample, sample);
    try {
        roundTrips().value(table)(*m_fixture, sample);
    } catch (const Orm::SqlError &e) {
        QFAIL(qPrintable(e.get().text()));
    }
}

namespace {
const bool registered = DravoTest::registerTest<TestOrmRoundTrip>("TestOrmRoundTrip");
}

#include "tst_ormroundtrip.moc"
