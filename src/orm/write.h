#pragma once
// Writing table classes, one statement per call, each on a Connection (the
// calling thread's connection by default, an explicit QSqlDatabase, or a
// Session, whose transaction the statement then joins).
//
// - insert writes every persisted column; a many-to-one member is written as
//   its parent's key (NULL without a parent) and no related object is
//   written. An auto-increment key is left to the database and read back
//   into the object.
// - update leaves the row whose key is the object's holding every persisted
//   column of the object, and writes only the columns whose stored value
//   differs (read in the same transaction as the write), so that the
//   triggers and indexes of the others stay still; with nothing to change
//   it still updates the row (its first column to itself), so the row's
//   update triggers run and the row counts as changed. A key that matches
//   no row is no error. Outside a transaction the read and the write run
//   in one of their own.
// - update and deleteById refuse an object whose key is not set (a null
//   value, an empty text, 0) before anything runs.
// - Nothing else here begins a transaction: a single statement is atomic in
//   SQLite.
//
// Every operation throws SqlError on failure, with the database's own text
// (a schema trigger's message included).

#include "columnscope.h"
#include "connection.h"
#include "engineerror.h"
#include "keylist.h"
#include "query.h"
#include "statementtext.h"
#include "table.h"
#include "tableoperations.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

template <class T>
void insert(T &object, Connection on = {})
{
    TableOperations<T>::insert(object, on);
}

template <class T>
void update(const T &object, Connection on = {})
{
    TableOperations<T>::update(object, on);
}

template <class T>
void deleteById(const T &object, Connection on = {})
{
    TableOperations<T>::deleteById(object, on);
}

// Deletes the rows the query selects ("WHERE ..." conditions on the table).
template <class T>
void deleteByQuery(const Query &query, Connection on = {})
{
    TableOperations<T>::deleteByQuery(query, on);
}

template <class T>
void deleteAll(Connection on = {})
{
    TableOperations<T>::deleteByQuery(Query(), on);
}

// The number of rows the query selects (all rows for an empty query).
template <class T>
long long count(const Query &query = Query(), Connection on = {})
{
    return TableOperations<T>::count(query, on);
}

// Runs a statement of the caller's own; its results stay in query.
void callQuery(Query &query, Connection on = {});

// The update of the row whose key is values[0] to values (every persisted
// column in the table's order), as update() describes it.
void updateChangedColumns(const TableInfo &table, const QVector<QVariant> &values, const Connection &on);

template <class T>
void TableOperations<T>::insert(T &object, const Connection &on)
{
    const Table<T> &table = Table<T>::instance();
    Query statement(table.insertText());
    const QStringList &placeholders = table.placeholders();
    const QVector<QVariant> values = table.values(object);
    statement.bindEach(placeholders, values, table.isAutoIncrement() ? 1 : 0);
    on.run([&](const QSqlDatabase &db) { statement.exec(db); });
    if (table.isAutoIncrement())
        table.setKey(object, statement.lastInsertId());
}

template <class T>
void TableOperations<T>::update(const T &object, const Connection &on)
{
    const Table<T> &table = Table<T>::instance();
    if (!KeyList::isSet(table.keyOf(object)))
        throw EngineError::invalidKey(table.name());
    updateChangedColumns(table, table.values(object), on);
}

template <class T>
void TableOperations<T>::deleteById(const T &object, const Connection &on)
{
    const Table<T> &table = Table<T>::instance();
    const QVariant key = table.keyOf(object);
    if (!KeyList::isSet(key))
        throw EngineError::invalidKey(table.name());
    Query statement(StatementText::deleteById(table));
    statement.bind(StatementText::placeholder(table.key().name), key);
    on.run([&](const QSqlDatabase &db) { statement.exec(db); });
}

template <class T>
void TableOperations<T>::deleteByQuery(const Query &query, const Connection &on)
{
    const Table<T> &table = Table<T>::instance();
    Query statement = ColumnScope(table).statement(StatementText::deleteFrom(table), query);
    on.run([&](const QSqlDatabase &db) { statement.exec(db); });
}

template <class T>
long long TableOperations<T>::count(const Query &query, const Connection &on)
{
    const Table<T> &table = Table<T>::instance();
    Query statement = ColumnScope(table).statement(StatementText::count(table), query);
    on.run([&](const QSqlDatabase &db) { statement.exec(db); });
    return statement.value(0, 0).toLongLong();
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
