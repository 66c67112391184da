/*
 * Assembles SQL strings from table metadata and runs nothing itself. Columns are qualified with
 * their table's name, so that a select stays unambiguous once joinsFor() has supplied parents to
 * join. The write statements rely on columnNames() listing the key first, and updates and deletes
 * by key end in the same keyCondition(). Values appear as named placeholders, which the caller has
 * to bind.
 */
#include "statementtext.h"

#include "relationtree.h"
#include "tableinfo.h"

#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

QString qualified(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column;
}

} // namespace

QString StatementText::select(const TableInfo &table, const QVector<TableJoin> &joins)
{
    QStringList columns;
    for (const QString &column : table.columnNames())
        columns.append(qualified(table.name(), column));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1String(", ")), table.name());
    for (const TableJoin &join : joins) {
        // A LEFT JOIN keeps main rows whose foreign key is NULL or has no matching parent.
        sql += QStringLiteral(" LEFT JOIN %1 AS %2 ON %3 = %4")
                   .arg(join.table->name(), join.alias, qualified(join.alias, join.table->key().name),
                        qualified(table.name(), join.foreignKey));
    }
    return sql;
}

QString StatementText::selectByKeys(const TableInfo &table, const QString &column)
{
    // The keys arrive as one JSON array in a single parameter, so the text is the same for one key
    // or a thousand; an empty array selects no rows.
    return select(table)
        + QStringLiteral(" WHERE %1 IN (SELECT value FROM json_each(:keys)) ORDER BY %2")
              .arg(qualified(table.name(), column), qualified(table.name(), QStringLiteral("rowid")));
}

QString StatementText::insert(const TableInfo &table)
{
    QStringList columns = table.columnNames();
    // Drops the key, which is the first column name, so the database can assign it.
    if (table.isAutoIncrement())
        columns.removeFirst();
    QStringList values;
    for (const QString &column : columns)
        values.append(placeholder(column));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table.name(), columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

QString StatementText::update(const TableInfo &table)
{
    QVector<int> columns;
    for (int i = 1; i < table.columnNames().size(); ++i)
        columns.append(i);
    return update(table, columns);
}

QString StatementText::update(const TableInfo &table, const QVector<int> &columns)
{
    const QStringList names = table.columnNames();
    QStringList assignments;
    for (const int i : columns)
        assignments.append(names.at(i) + QLatin1String(" = ") + placeholder(names.at(i)));
    // UPDATE needs at least one assignment. For columns id and Name in table T this gives UPDATE T
    // SET Name = Name WHERE T.id = :id, which still counts the row as changed.
    if (assignments.isEmpty()) {
        const QString &first = names.value(1, names.first());
        assignments.append(first + QLatin1String(" = ") + first);
    }
    return QStringLiteral("UPDATE %1 SET %2").arg(table.name(), assignments.join(QLatin1String(", "))) + keyCondition(table);
}

QString StatementText::deleteFrom(const TableInfo &table)
{
    return QStringLiteral("DELETE FROM %1").arg(table.name());
}

QString StatementText::deleteById(const TableInfo &table)
{
    return deleteFrom(table) + keyCondition(table);
}

QString StatementText::count(const TableInfo &table)
{
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name());
}

QString StatementText::keyCondition(const TableInfo &table)
{
    return QStringLiteral(" WHERE %1 = %2").arg(qualified(table.name(), table.key().name), placeholder(table.key().name));
}

QVector<TableJoin> StatementText::joinsFor(const TableInfo &table, const RelationTree &tree)
{
    QVector<TableJoin> joins;
    // The main table's name is taken from the start, so a relation from a table to itself gets a
    // "rel_" alias. Of two relations idA and idB to the same parent P, the first is joined as P
    // and the second as rel_idB.
    QStringList aliases{table.name()};
    for (const RelationBranch &branch : tree.resolvedFor(table)) {
        // Branches that are not many-to-one are left out: joining on a parent's key adds at most
        // one match per row, while joining child rows would repeat the main row.
        const ManyToOneInfo *relation = table.findManyToOne(branch.name);
        if (!relation)
            continue;
        const TableInfo &parent = relation->parent();
        const QString alias = aliases.contains(parent.name()) ? QLatin1String("rel_") + relation->name : parent.name();
        aliases.append(alias);
        joins.append(TableJoin{alias, &parent, relation->name});
    }
    return joins;
}

QString StatementText::separated(const QString &text)
{
    if (text.isEmpty() || text.at(0).isSpace())
        return text;
    return QLatin1Char(' ') + text;
}

QString StatementText::placeholder(const QString &column)
{
    return QLatin1Char(':') + column;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
