#pragma once
// Reading rows of a table class and loading their relations: the machinery
// behind the fetch operations (fetch.h).
//
// - The main statement selects the table's persisted columns only, so a LIMIT
//   counts rows of this table. The many-to-one parents asked for at the first
//   level are LEFT JOINed (one row each at most) so that the query's
//   conditions can name their columns.
// - Each row is a new object. A foreign key read without its relation gives a
//   parent object that carries only the key; a NULL gives no parent. Child
//   lists stay empty unless asked for.
// - Each relation asked for costs ONE more statement however many rows there
//   are: the distinct keys go in as one bound JSON array (KeyList). Parents
//   are shared between the rows that name the same one; children are listed in
//   the order they were inserted (rowid) and keyed by their own key. Nested
//   relations ("idRace->idConfiguration") repeat this one level down.
// - A fetch with relations reads under one ReadSnapshot.

#include "columnscope.h"
#include "keylist.h"
#include "query.h"
#include "readsnapshot.h"
#include "relationtree.h"
#include "statementtext.h"
#include "table.h"
#include "tableoperations.h"

#include <QHash>
#include <QtSql/QSqlDatabase>

#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

template <class T>
std::vector<T *> rawPointers(const std::vector<std::shared_ptr<T>> &rows)
{
    std::vector<T *> result;
    result.reserve(rows.size());
    for (const std::shared_ptr<T> &row : rows)
        result.push_back(row.get());
    return result;
}

// One new object per result row; the result's columns are the table's
// persisted columns in their order (StatementText::select).
template <class T>
typename TableOperations<T>::Rows TableOperations<T>::readRows(const Query &result)
{
    const Table<T> &table = Table<T>::instance();
    const int columnCount = table.columnNames().size();
    Rows rows;
    rows.reserve(static_cast<std::size_t>(result.rowCount()));
    for (int r = 0; r < result.rowCount(); ++r) {
        auto object = std::make_shared<T>();
        for (int c = 0; c < columnCount; ++c)
            table.setValue(*object, c, result.value(r, c));
        rows.push_back(std::move(object));
    }
    return rows;
}

template <class T>
void TableOperations<T>::loadRelations(const std::vector<T *> &rows, const RelationTree &tree, const QSqlDatabase &db)
{
    if (rows.empty() || tree.isEmpty())
        return;
    const Table<T> &table = Table<T>::instance();
    for (const RelationBranch &branch : tree.resolvedFor(table)) {
        for (int i = 0; i < table.manyToOne().size(); ++i) {
            if (table.manyToOne().at(i).name == branch.name)
                table.manyToOneAccess()[static_cast<std::size_t>(i)].load(rows, branch.sub, db);
        }
        for (int i = 0; i < table.oneToMany().size(); ++i) {
            if (table.oneToMany().at(i).name == branch.name)
                table.oneToManyAccess()[static_cast<std::size_t>(i)].load(rows, branch.sub, db);
        }
    }
}

template <class T>
typename TableOperations<T>::Rows TableOperations<T>::selectByKeys(const QString &column, const KeyList &keys,
                                                                   const QSqlDatabase &db)
{
    Query statement(StatementText::selectByKeys(Table<T>::instance(), column));
    statement.bind(QStringLiteral(":keys"), keys.json());
    statement.exec(db);
    return readRows(statement);
}

// The rows whose column holds one of keys, with the relations of tree,
// grouped by the text of that column (KeyList::text), each group in the order
// the rows were inserted.
template <class T>
QHash<QString, typename TableOperations<T>::Rows>
TableOperations<T>::selectGrouped(const QString &column, const KeyList &keys, const RelationTree &tree,
                                  const QSqlDatabase &db)
{
    const Rows rows = selectByKeys(column, keys, db);
    loadRelations(rawPointers(rows), tree, db);
    const Table<T> &table = Table<T>::instance();
    const int index = table.columnNames().indexOf(column);
    QHash<QString, Rows> groups;
    for (const std::shared_ptr<T> &row : rows)
        groups[KeyList::text(table.valueAt(*row, index))].push_back(row);
    return groups;
}

template <class T, class P>
void loadManyToOne(const std::vector<T *> &rows, std::shared_ptr<P> T::*member, const RelationTree &tree,
                   const QSqlDatabase &db)
{
    const Table<P> &parentTable = Table<P>::instance();
    KeyList keys;
    for (T *row : rows) {
        if (row->*member)
            keys.add(parentTable.keyOf(*(row->*member)));
    }
    if (keys.isEmpty())
        return;
    const auto byKey = TableOperations<P>::selectGrouped(parentTable.key().name, keys, tree, db);
    for (T *row : rows) {
        if (!(row->*member))
            continue;
        const auto found = byKey.constFind(KeyList::text(parentTable.keyOf(*(row->*member))));
        if (found != byKey.constEnd() && !found->empty())
            row->*member = found->front();
    }
}

template <class T, class K, class C>
void loadOneToMany(const std::vector<T *> &rows, Collection<K, std::shared_ptr<C>> T::*member,
                   const QString &foreignKey, const RelationTree &tree, const QSqlDatabase &db)
{
    const Table<T> &table = Table<T>::instance();
    const Table<C> &childTable = Table<C>::instance();
    KeyList keys;
    for (T *row : rows) {
        (row->*member).clear();
        keys.add(table.keyOf(*row));
    }
    if (keys.isEmpty())
        return;
    const auto byParent = TableOperations<C>::selectGrouped(foreignKey, keys, tree, db);
    for (T *row : rows) {
        const auto found = byParent.constFind(KeyList::text(table.keyOf(*row)));
        if (found == byParent.constEnd())
            continue;
        Collection<K, std::shared_ptr<C>> &list = row->*member;
        list.reserve(static_cast<int>(found->size()));
        for (const std::shared_ptr<C> &child : *found)
            list.insert(MemberValue<K>::fromVariant(childTable.keyOf(*child)), child);
    }
}

// The rows of T that query selects, with the relations named by relations
// (a relation text, empty for none). Throws SqlError, having changed nothing,
// for an unknown relation or column, and for a failed statement.
template <class T>
typename TableOperations<T>::Rows TableOperations<T>::fetchRows(const Query &query, const QString &relations,
                                                                const QSqlDatabase &db)
{
    const Table<T> &table = Table<T>::instance();
    const RelationTree tree = RelationTree::parse(relations);
    table.checkRelations(tree);
    const QVector<TableJoin> joins = StatementText::joinsFor(table, tree);
    const ColumnScope scope(table, joins);

    Query statement = scope.statement(StatementText::select(table, joins), query);

    if (tree.isEmpty()) {
        statement.exec(db);
        return readRows(statement);
    }
    ReadSnapshot snapshot(db);
    statement.exec(db);
    Rows rows = readRows(statement);
    loadRelations(rawPointers(rows), tree, db);
    snapshot.release();
    return rows;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
