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

// Nulls leaves out whatever may be absent and falls back to zero for the rest, Zeros fills every
// column with its empty or zero value, and Values uses ordinary data.
enum class Sample { Nulls, Zeros, Values };

// The value a row of the given sample holds in column number i.
QVariant sampleValue(const Orm::ColumnInfo &column, Sample sample, int i)
{
    if (column.optional && sample == Sample::Nulls)
        return QVariant();
    // True for Nulls as well: a column that is not optional cannot be left out there and takes its
    // zero value instead.
    const bool zero = sample != Sample::Values;
    // The large base does not fit into 32 bits, so a narrowing on the way would be noticed. Adding
    // i makes each column's value different, so swapped columns are noticed too.
    if (column.sqlType == QLatin1String("INTEGER"))
        return zero ? QVariant(0LL) : QVariant(1000000000000LL + i);
    if (column.sqlType == QLatin1String("FLOAT"))
        return zero ? QVariant(0.0) : QVariant(1.5 + i);
    if (column.sqlType == QLatin1String("SMALLINT"))
        return QVariant(!zero);
    // The 123 milliseconds check that fractions of a second survive, and i seconds are added to
    // tell the columns apart.
    if (column.sqlType == QLatin1String("TIMESTAMP")) {
        // No "zero" date-time exists; a plain one must still be valid.
        return zero ? QDateTime::fromMSecsSinceEpoch(0) : QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 123)).addSecs(i);
    }
    // QString(QLatin1String("")) is empty but not null, whereas QString() would be null and blur
    // the very difference under test. The other text carries quotes and a non-ASCII letter.
    return zero ? QString(QLatin1String("")) : QStringLiteral("text %1 'quoted' \u00e9").arg(i);
}

// What typeof() says of a cell holding value.
QString storageClass(const QString &sqlType, const QVariant &value)
{
    // Null comes first because it overrides the declared type: an absent INTEGER is stored as
    // "null", not as "integer".
    if (value.isNull())
        return QStringLiteral("null");
    if (sqlType == QLatin1String("INTEGER") || sqlType == QLatin1String("SMALLINT"))
        return QStringLiteral("integer");
    if (sqlType == QLatin1String("FLOAT"))
        return QStringLiteral("real");
    return QStringLiteral("text");
}

// Asks the schema itself whether the column may be NULL. A column that is not found counts as
// required, so the caller then supplies a real parent key.
bool foreignKeyAllowsNull(const QString &table, const QString &column)
{
    const Orm::Query info = RaceFixture::exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (int r = 0; r < info.rowCount(); ++r) {
        if (info.value(r, QStringLiteral("name")).toString() == column)
            return info.value(r, QStringLiteral("notnull")).toInt() == 0;
    }
    return false;
}

// What the round trip needs of one table class. The check itself is written
// once, over the table's metadata; only these small adaptors are compiled
// per class.
struct TableClass
{
    const Orm::TableInfo &(*table)();
    // The shared pointer to void still destroys the row as its real type, because it is made from
    // a std::make_shared<T>. The other functions cast back to that type, so a row may only be
    // passed to the TableClass that created it.
    std::shared_ptr<void> (*create)();
    // The index counts the key as 0, then the columns, then the foreign keys, the same order that
    // values() returns.
    void (*setValue)(void *row, int index, const QVariant &cell);
    QVariant (*keyOf)(const void *row);
    void (*setKey)(void *row, const QVariant &key);
    QVector<QVariant> (*values)(const void *row);
    void (*insert)(void *row);
    void (*fetchById)(void *row);
    void (*deleteById)(const void *row);
    long long (*count)(const Orm::Query &query);
};

// The lambdas capture nothing and so convert to plain function pointers, which lets classes of
// different types share one struct and one map.
template <class T>
TableClass tableClass()
{
    TableClass c;
    c.table = &Orm::tableInfo<T>;
    c.create = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    c.setValue = [](void *row, int index, const QVariant &cell) {
        Orm::Table<T>::instance().setValue(*static_cast<T *>(row), index, cell);
    };
    c.keyOf = [](const void *row) { return Orm::Table<T>::instance().keyOf(*static_cast<const T *>(row)); };
    c.setKey = [](void *row, const QVariant &key) { Orm::Table<T>::instance().setKey(*static_cast<T *>(row), key); };
    c.values = [](const void *row) { return Orm::Table<T>::instance().values(*static_cast<const T *>(row)); };
    c.insert = [](void *row) { Orm::insert(*static_cast<T *>(row)); };
    c.fetchById = [](void *row) { Orm::fetchById(*static_cast<T *>(row)); };
    c.deleteById = [](const void *row) { Orm::deleteById(*static_cast<const T *>(row)); };
    c.count = [](const Orm::Query &query) { return Orm::count<T>(query); };
    return c;
}

// Builds the expected values from the metadata, writes them through one object, reads them through
// a second, then checks the storage class of each cell and deletes the row.
void roundTrip(const TableClass &tableClass, const RaceFixture &fixture, Sample sample)
{
    const Orm::TableInfo &table = tableClass.table();
    // The persisted values in the engine's column order: key, columns, foreign keys.
    QVector<QVariant> expected;
    // A generated key is not known before the insert. The null value holds its place so that the
    // later indexes stay right.
    expected.append(table.isAutoIncrement() ? QVariant() : QVariant(RaceFixture::newKey()));
    for (int i = 0; i < table.columns().size(); ++i)
        expected.append(sampleValue(table.columns().at(i), sample, i));
    for (const Orm::ManyToOneInfo &relation : table.manyToOne()) {
        // A foreign key is left out only in the Nulls sample and only where the schema permits it;
        // otherwise the fixture must supply an existing parent, which the check below confirms.
        const bool leaveEmpty = sample == Sample::Nulls && foreignKeyAllowsNull(table.name(), relation.name);
        expected.append(leaveEmpty ? QVariant() : fixture.parentKey(relation.parent().name()));
        QVERIFY2(!expected.last().isNull() || leaveEmpty, qPrintable(relation.name));
    }

    const std::shared_ptr<void> row = tableClass.create();
    // Starts at 1 for a generated key, so that the row goes into the insert without one.
    for (int i = table.isAutoIncrement() ? 1 : 0; i < expected.size(); ++i)
        tableClass.setValue(row.get(), i, expected.at(i));
    tableClass.insert(row.get());
    // Read back from the inserted object, since the insert puts the generated key there.
    const QVariant key = tableClass.keyOf(row.get());
    if (table.isAutoIncrement()) {
        QVERIFY(key.toLongLong() > 0);
        expected[0] = key;
    }

    // A fresh object with only its key set: whatever it holds after the fetch came from the file
    // and not from the object that was written.
    const std::shared_ptr<void> fetched = tableClass.create();
    tableClass.setKey(fetched.get(), key);
    tableClass.fetchById(fetched.get());
    const QStringList names = table.columnNames();
    const QVector<QVariant> read = tableClass.values(fetched.get());
    for (int i = 0; i < names.size(); ++i) {
        // Equality is not enough, because a null QString equals an empty one. Comparing isNull()
        // too keeps NULL and '' apart.
        QVERIFY2(read.at(i) == expected.at(i) && read.at(i).isNull() == expected.at(i).isNull(),
                 qPrintable(QStringLiteral("%1: expected %2%3, read %4%5")
                                .arg(names.at(i), expected.at(i).toString(), expected.at(i).isNull() ? QStringLiteral(" (NULL)") : QString(),
                                     read.at(i).toString(), read.at(i).isNull() ? QStringLiteral(" (NULL)") : QString())));
    }

    // What the file holds, column by column.
    const QString keyColumn = table.key().name;
    for (int i = 0; i < names.size(); ++i) {
        // With 3 columns, index 0 is the key, 1 to 3 are the columns (hence i - 1), and from 4 on
        // come the foreign keys, which hold text keys.
        const QString sqlType = i == 0 ? table.key().sqlType
                                       : i <= table.columns().size() ? table.columns().at(i - 1).sqlType
                                                                     : QStringLiteral("TEXT");
        const QVariant stored = RaceFixture::scalar(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE %3 = :key")
                                                        .arg(names.at(i), table.name(), keyColumn),
                                                    {{QStringLiteral(":key"), key}});
        // The column name stands on both sides only so that a failed comparison shows which column
        // it was.
        QCOMPARE(names.at(i) + QLatin1Char(' ') + stored.toString(),
                 names.at(i) + QLatin1Char(' ') + storageClass(sqlType, expected.at(i)));
    }

    // Removes the row, so the samples do not pile up in the shared file, and checks by its key
    // that the delete took effect.
    tableClass.deleteById(fetched.get());
    Orm::Query byKey;
    byKey.where(keyColumn).isEqualTo(key);
    QCOMPARE(tableClass.count(byKey), 0LL);
}

// The tag passed by visitTables carries only a type; its value is not used. The map sorts by table
// name, which also gives the test rows a steady order.
QMap<QString, TableClass> tableClasses()
{
    QMap<QString, TableClass> result;
    OrmTest::visitTables([&result](auto tag) {
        using T = typename decltype(tag)::Type;
        result.insert(Orm::Table<T>::instance().name(), tableClass<T>());
    });
    return result;
}

} // namespace

// Needed for Sample to be used as a test data column and by QFETCH, and must stand outside the
// unnamed namespace, since it specializes a template of Qt's.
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
    const QMap<QString, TableClass> all = tableClasses();
    // Catches a table class left out of visitTables, which would otherwise just go untested. A new
    // table changes this number; 22 tables give 66 test rows.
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
    // A failed check inside roundTrip only returns from there, but Qt Test has already recorded
    // it. An SqlError is turned into a failure that shows the database's text.
    try {
        roundTrip(tableClasses().value(table), *m_fixture, sample);
    } catch (const Orm::SqlError &e) {
        QFAIL(qPrintable(e.get().text()));
    }
}

template struct DravoTest::Registration<TestOrmRoundTrip>;

#include "tst_ormroundtrip.moc"
