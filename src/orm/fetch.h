#pragma once
// Reading table classes: by key, all rows, or the rows a query selects, with
// no relation, the relations named in a relation text (RelationTree:
// "idRace", "idRace->idConfiguration", "idRace|list_of_NextTos") or all of
// them ("*"). Each call runs on a Connection: the calling thread's connection
// by default, an explicit QSqlDatabase, or a Session.
//
// What a fetch gives (rowfetch.h): every persisted column; each many-to-one
// member a parent carrying only its key, or the whole parent when its
// relation is asked for; each child list empty, or filled when asked for. A
// fetch replaces the object (or the collection) as a whole, and only when it
// succeeds: a failed fetch leaves it exactly as it was.
//
// Every operation throws SqlError: a failed statement, an unknown relation or
// column name (refused before anything runs), a key that is not set (a null
// value, an empty text, or 0), or, fetching by key, no row with that key.

#include "connection.h"
#include "engineerror.h"
#include "rowfetch.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

template <class T>
void fetchByIdWithRelation(const QString &relations, T &object, Connection on = {})
{
    TableOperations<T>::fetchById(relations, object, on);
}

template <class T>
void fetchById(T &object, Connection on = {})
{
    TableOperations<T>::fetchById(QString(), object, on);
}

template <class T>
void fetchByIdWithAllRelation(T &object, Connection on = {})
{
    TableOperations<T>::fetchById(RelationTree::All, object, on);
}

// Replaces the collection's contents by the rows, in the order the query
// gives, each under its key.
template <class K, class T>
void fetchByQueryWithRelation(const QString &relations, const Query &query, Collection<K, std::shared_ptr<T>> &list,
                              Connection on = {})
{
    const std::vector<std::shared_ptr<T>> rows = TableOperations<T>::fetchByQuery(relations, query, on);
    const Table<T> &table = Table<T>::instance();
    Collection<K, std::shared_ptr<T>> fetched;
    fetched.reserve(static_cast<int>(rows.size()));
    for (const std::shared_ptr<T> &row : rows)
        fetched.insert(MemberValue<K>::fromVariant(table.keyOf(*row)), row);
    list = std::move(fetched);
}

template <class K, class T>
void fetchByQuery(const Query &query, Collection<K, std::shared_ptr<T>> &list, Connection on = {})
{
    fetchByQueryWithRelation(QString(), query, list, on);
}

template <class K, class T>
void fetchByQueryWithAllRelation(const Query &query, Collection<K, std::shared_ptr<T>> &list, Connection on = {})
{
    fetchByQueryWithRelation(RelationTree::All, query, list, on);
}

template <class K, class T>
void fetchAllWithRelation(const QString &relations, Collection<K, std::shared_ptr<T>> &list, Connection on = {})
{
    fetchByQueryWithRelation(relations, Query(), list, on);
}

template <class K, class T>
void fetchAll(Collection<K, std::shared_ptr<T>> &list, Connection on = {})
{
    fetchByQueryWithRelation(QString(), Query(), list, on);
}

template <class K, class T>
void fetchAllWithAllRelation(Collection<K, std::shared_ptr<T>> &list, Connection on = {})
{
    fetchByQueryWithRelation(RelationTree::All, Query(), list, on);
}

// Sets object from row `row` of a query's result, matching columns by name
// (a raw statement such as "SELECT ... a.* FROM Rankings a"); the members
// whose column the result lacks keep their values.
template <class T>
void readRow(T &object, const Query &result, int row)
{
    TableOperations<T>::readRow(object, result, row);
}

template <class T>
void TableOperations<T>::fetchById(const QString &relations, T &object, const Connection &on)
{
    const Table<T> &table = Table<T>::instance();
    const QVariant key = table.keyOf(object);
    if (!KeyList::isSet(key))
        throw EngineError::invalidKey(table.name());
    Query query;
    query.where(table.key().name).isEqualTo(key);
    on.run([&](const QSqlDatabase &db) {
        const Rows rows = fetchRows(query, relations, db);
        if (rows.empty())
            throw EngineError::noRow(table.name(), key.toString());
        object = *rows.front();
    });
}

template <class T>
typename TableOperations<T>::Rows TableOperations<T>::fetchByQuery(const QString &relations, const Query &query,
                                                                   const Connection &on)
{
    Rows rows;
    on.run([&](const QSqlDatabase &db) { rows = fetchRows(query, relations, db); });
    return rows;
}

template <class T>
void TableOperations<T>::readRow(T &object, const Query &result, int row)
{
    const Table<T> &table = Table<T>::instance();
    const QStringList names = table.columnNames();
    for (int i = 0; i < names.size(); ++i) {
        const int column = result.columnNames().indexOf(names.at(i));
        if (column >= 0)
            table.setValue(object, i, result.value(row, column));
    }
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
