#pragma once
// The SQL text of the engine's own statements, built from table metadata
// only: every table and column name comes from a TableInfo, every value is a
// placeholder (":" and the column name; ":keys" for a key list).

#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class RelationTree;
class TableInfo;

// A parent table joined to a select so that a query's conditions can name
// its columns ("Groups.idRace" in a fetch of GroupBibs with its groups).
struct TableJoin
{
    QString alias;
    const TableInfo *table = nullptr;
    // The main table's foreign-key column that points at the joined table.
    QString foreignKey;
};

class StatementText
{
public:
    // "SELECT T.c1, T.c2 ... FROM T" with a LEFT JOIN per join; the selected
    // columns are the main table's persisted columns in their order.
    static QString select(const TableInfo &table, const QVector<TableJoin> &joins = {});
    // The select of the rows whose column holds one of the keys bound to
    // ":keys", in the order they were inserted (rowid).
    static QString selectByKeys(const TableInfo &table, const QString &column);
    // Without the key when the database assigns it.
    static QString insert(const TableInfo &table);
    // Every persisted column but the key; the row is the one whose key is bound.
    static QString update(const TableInfo &table);
    // The persisted columns at these indexes (of columnNames(), the key
    // excluded); none sets the first column after the key to itself (the
    // key when there is no other), which changes nothing but is an update.
    static QString update(const TableInfo &table, const QVector<int> &columns);
    static QString deleteFrom(const TableInfo &table);
    static QString deleteById(const TableInfo &table);
    static QString count(const TableInfo &table);
    static QString keyCondition(const TableInfo &table);
    // The parents to join to a select for the many-to-one relations at the
    // first level of tree: aliased by their table name (or "rel_" and the
    // relation when that name is taken).
    static QVector<TableJoin> joinsFor(const TableInfo &table, const RelationTree &tree);
    // text with a leading blank unless it is empty or has one.
    static QString separated(const QString &text);
    static QString placeholder(const QString &column);
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
