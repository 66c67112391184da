// The table metadata agrees with the schema that the bootstrap script and the
// upgrade steps build, read back from a new race file (PRAGMA table_info and
// foreign_key_list): same tables, same columns, types that match the declared
// ones, optional exactly where the column allows NULL, the data columns in the
// table's order, and one relation for each foreign key at both of its ends.
// So the script and the classes cannot drift apart unnoticed.

#include "testmain.h"

#include "alltables.h"
#include "orm/factory.h"
#include "orm/table.h"
#include "racefixture.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using OrmTest::RaceFixture;

namespace {

// Maps table names to the metadata instances, which are referred to and not copied. QMap keeps its
// keys sorted, and everyTableHasItsClass relies on that when it compares them with a list ordered
// by name.
QMap<QString, const Orm::TableInfo *> allTables()
{
    QMap<QString, const Orm::TableInfo *> result;
    // The visitor is called with a tag instead of an object; the mapped class is the tag's Type,
    // so no instance of it has to be built.
    OrmTest::visitTables([&result](auto tag) {
        using T = typename decltype(tag)::Type;
        result.insert(Orm::Table<T>::instance().name(), &Orm::Table<T>::instance());
    });
    return result;
}

// The metadata type a declared column type maps to.
QString expectedSqlType(const QString &declared)
{
    // Lower case first, so that the spelling in the script does not matter: BIGINT and bigint both
    // give INTEGER.
    const QString type = declared.toLower();
    if (type == QLatin1String("bigint") || type == QLatin1String("int") || type == QLatin1String("integer"))
        return QStringLiteral("INTEGER");
    if (type == QLatin1String("double"))
        return QStringLiteral("FLOAT");
    if (type == QLatin1String("datetime") || type == QLatin1String("timestamp"))
        return QStringLiteral("TIMESTAMP");
    if (type == QLatin1String("bool") || type == QLatin1String("bit"))
        return QStringLiteral("SMALLINT");
    // nvarchar is matched by its beginning because a length may follow, as in nvarchar(50).
    if (type == QLatin1String("text") || type == QLatin1String("ntext") || type.startsWith(QLatin1String("nvarchar"))
        || type == QLatin1String("uniqueidentifier"))
        return QStringLiteral("TEXT");
    // Matches no metadata type on purpose, so the comparison fails and its message shows the
    // declared type that still needs a mapping.
    return QStringLiteral("unknown declared type ") + declared;
}

struct SchemaColumn
{
    QString name;
    QString type;
    bool notNull;
    bool primaryKey;
};

QVector<SchemaColumn> schemaColumns(const QString &table)
{
    const Orm::Query info = RaceFixture::exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QVector<SchemaColumn> columns;
    for (int r = 0; r < info.rowCount(); ++r) {
        // SQLite reports pk as the column's position within the primary key, counted from 1, and 0
        // for other columns. Any nonzero value therefore means a key column.
        columns.append(SchemaColumn{info.value(r, QStringLiteral("name")).toString(),
                                    info.value(r, QStringLiteral("type")).toString(),
                                    info.value(r, QStringLiteral("notnull")).toInt() != 0,
                                    info.value(r, QStringLiteral("pk")).toInt() != 0});
    }
    return columns;
}

// Foreign-key column to parent table.
QMap<QString, QString> schemaForeignKeys(const QString &table)
{
    // In this result, from is the column of the table asked about and table is the parent it
    // refers to. Using the column as the map key keeps two foreign keys to the same parent apart.
    const Orm::Query keys = RaceFixture::exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table));
    QMap<QString, QString> result;
    for (int r = 0; r < keys.rowCount(); ++r)
        result.insert(keys.value(r, QStringLiteral("from")).toString(), keys.value(r, QStringLiteral("table")).toString());
    return result;
}

} // namespace

class TestOrmMetadata : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTableHasItsClass();
    void columnsMatchTheSchema_data();
    void columnsMatchTheSchema();
    void relationsMatchTheForeignKeys_data();
    void relationsMatchTheForeignKeys();
    void factoryCreatesEveryClassByItsFullName();

private:
    // Kept out of the slots section, because Qt Test would run a private slot as a test of its
    // own.
    void addTableRows();
    std::unique_ptr<RaceFixture> m_fixture;
};

void TestOrmMetadata::initTestCase()
{
    m_fixture.reset(new RaceFixture);
}

void TestOrmMetadata::cleanupTestCase()
{
    m_fixture.reset();
}

// One data row per table, so a mismatch is reported under the table's name and the remaining
// tables are still checked.
void TestOrmMetadata::addTableRows()
{
    QTest::addColumn<QString>("table");
    for (const QString &table : allTables().keys())
        QTest::newRow(qPrintable(table)) << table;
}

void TestOrmMetadata::everyTableHasItsClass()
{
    QStringList tables;
    const Orm::Query list = RaceFixture::exec(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    for (int r = 0; r < list.rowCount(); ++r)
        tables.append(list.value(r, 0).toString());
    // The fixed count also catches a table that vanished from the schema and from the class list
    // together, which the comparison of the two lists would not notice.
    QCOMPARE(tables.size(), 22);
    // Compares order as well as content; both sides are sorted by name.
    QCOMPARE(tables, allTables().keys());
}

void TestOrmMetadata::columnsMatchTheSchema_data()
{
    addTableRows();
}

void TestOrmMetadata::columnsMatchTheSchema()
{
    QFETCH(QString, table);
    const Orm::TableInfo &info = *allTables().value(table);
    const QVector<SchemaColumn> schema = schemaColumns(table);
    const QMap<QString, QString> foreignKeys = schemaForeignKeys(table);

    QStringList schemaNames;
    for (const SchemaColumn &column : schema)
        schemaNames.append(column.name);
    QStringList metadataNames = info.columnNames();
    // Compared as sets first, because the metadata need not list key, relations and data columns
    // in the table's order. Sets hide repeats: a, b, b equals a, b as a set, so the sizes (3 and
    // 2) are compared as well.
    QCOMPARE(QSet<QString>(metadataNames.begin(), metadataNames.end()), QSet<QString>(schemaNames.begin(), schemaNames.end()));
    QCOMPARE(metadataNames.size(), schemaNames.size());

    // The key.
    const SchemaColumn &key = *std::find_if(schema.begin(), schema.end(), [](const SchemaColumn &c) { return c.primaryKey; });
    QCOMPARE(info.key().name, key.name);
    // In SQLite only a primary key declared exactly as INTEGER stands for the row id and is
    // numbered automatically. INT or BIGINT does not count, hence the comparison with the full
    // word.
    QCOMPARE(info.isAutoIncrement(), key.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
    QCOMPARE(info.key().sqlType, expectedSqlType(key.type));

    // Data columns: type and nullability; the foreign keys are relations.
    QStringList schemaDataOrder;
    for (const SchemaColumn &column : schema) {
        if (column.primaryKey)
            continue;
        if (foreignKeys.contains(column.name)) {
            const Orm::ManyToOneInfo *relation = info.findManyToOne(column.name);
            // Returns from the test when the relation is missing, before the pointer is used in
            // the next line.
            QVERIFY2(relation, qPrintable(column.name));
            QCOMPARE(relation->sqlType, QStringLiteral("TEXT"));
            continue;
        }
        // Only columns that are neither key nor foreign key get here, the same selection that
        // info.columns() is expected to hold.
        schemaDataOrder.append(column.name);
        const auto it = std::find_if(info.columns().begin(), info.columns().end(),
                                     [&](const Orm::ColumnInfo &c) { return c.name == column.name; });
        QVERIFY2(it != info.columns().end(), qPrintable(column.name));
        // The column name is put in front of both sides only to make a failure readable, as in
        // "RowIndex INTEGER" against "RowIndex TEXT".
        QCOMPARE(column.name + QLatin1Char(' ') + it->sqlType, column.name + QLatin1Char(' ') + expectedSqlType(column.type));
        // Origin and Timestamp of Synchronizationes are declared without NOT
        // NULL but mapped as plain members.
        const bool plainDespiteNull = table == QLatin1String("Synchronizationes")
            && (column.name == QLatin1String("Origin") || column.name == QLatin1String("Timestamp"));
        // A column that allows NULL needs an optional member and a NOT NULL column a plain one;
        // the flag above excuses just the two named columns.
        QCOMPARE(column.name + (it->optional ? QLatin1String(" optional") : QLatin1String(" plain")),
                 column.name + (column.notNull || plainDespiteNull ? QLatin1String(" plain") : QLatin1String(" optional")));
    }

    // The data columns keep the table's order, but LastModifiedDate, which
    // the 1.24.0 step appends to the table, comes right after the key in
    // Events and before RowIndex in HistoricalEvents.
    if (table == QLatin1String("Events") || table == QLatin1String("HistoricalEvents")) {
        // Removal has to come first: removeOne takes the first match, which after the insertion
        // would be the new entry. For example, RowIndex, X, LastModifiedDate becomes
        // LastModifiedDate, RowIndex, X. In Events RowIndex is the first data column, so the same
        // step puts the date right after the key.
        schemaDataOrder.removeOne(QStringLiteral("LastModifiedDate"));
        schemaDataOrder.insert(schemaDataOrder.indexOf(QStringLiteral("RowIndex")), QStringLiteral("LastModifiedDate"));
    }
    QStringList metadataDataOrder;
    for (const Orm::ColumnInfo &column : info.columns())
        metadataDataOrder.append(column.name);
    QCOMPARE(metadataDataOrder, schemaDataOrder);
}

void TestOrmMetadata::relationsMatchTheForeignKeys_data()
{
    addTableRows();
}

void TestOrmMetadata::relationsMatchTheForeignKeys()
{
    QFETCH(QString, table);
    const QMap<QString, const Orm::TableInfo *> tables = allTables();
    const Orm::TableInfo &info = *tables.value(table);
    const QMap<QString, QString> foreignKeys = schemaForeignKeys(table);

    // Many-to-one: exactly the foreign keys of the table, to the same parents.
    QMap<QString, QString> relations;
    for (const Orm::ManyToOneInfo &relation : info.manyToOne())
        relations.insert(relation.name, relation.parent().name());
    // Equal maps mean that no foreign key lacks its relation, no relation lacks its foreign key,
    // and each leads to the right parent.
    QCOMPARE(relations, foreignKeys);

    // One-to-many: one list per foreign key of another table that points here.
    QMap<QString, QString> expectedLists;
    // The schema stores a foreign key only with the child, so finding those that point here means
    // reading the keys of all tables, this one included.
    for (const QString &child : tables.keys()) {
        const QMap<QString, QString> childKeys = schemaForeignKeys(child);
        for (auto it = childKeys.cbegin(); it != childKeys.cend(); ++it) {
            // The list is named after the child table and paired with the child's column: the key
            // in Athletes that refers to Races gives list_of_Athletes for Races.
            if (it.value() == table)
                expectedLists.insert(QStringLiteral("list_of_") + child, it.key());
        }
    }
    QMap<QString, QString> lists;
    for (const Orm::OneToManyInfo &list : info.oneToMany()) {
        // Ties the name to the class the list really holds; the map comparison below sees only the
        // name and the foreign key.
        QCOMPARE(QStringLiteral("list_of_") + list.child().name(), list.name);
        lists.insert(list.name, list.foreignKey);
    }
    QCOMPARE(lists, expectedLists);
}

void TestOrmMetadata::factoryCreatesEveryClassByItsFullName()
{
    int classes = 0;
    OrmTest::visitTables([&classes](auto tag) {
        using T = typename decltype(tag)::Type;
        const QString name = QStringLiteral("Wenlo::Vek3::Dal_QxORM::") + T::table_name();
        // These macros return from the lambda only, so after a failure the visit goes on with the
        // next class, and the count below comes out short too.
        QVERIFY2(Orm::Factory::instance().contains(name), qPrintable(name));
        // Creation is tried both with the class given as template argument and by name alone.
        QVERIFY(Orm::Factory::instance().create<T>(name));
        QVERIFY(Orm::Factory::instance().create(name));
        ++classes;
    });
    QCOMPARE(classes, 22);
    // A registered name asked for as a different class gives null instead of a pointer of the
    // wrong type.
    QCOMPARE(Orm::Factory::instance().create<Dal_QxORM::Races>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Athletes")), nullptr);
    QCOMPARE(Orm::Factory::instance().create(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Nothing")), nullptr);
}

template struct DravoTest::Registration<TestOrmMetadata>;

#include "tst_ormmetadata.moc"
