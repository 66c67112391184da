#include "write.h"

#include "session.h"
#include "sqlitehandle.h"
#include "storedvalue.h"

#include <QHash>
#include <QPair>

#include <sqlite3.h>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// Texts of the column sets written lately, per thread: a race writes the
// same few sets (a flag, a bib, a time) over and over. Bounded, so that a
// thread that writes many sets keeps only the recent ones.
constexpr int KEPT_TEXTS = 32;

// Indexes of columnNames(); STORED_ROW stands for the select of the row.
using ColumnSet = QVector<int>;
const ColumnSet STORED_ROW{-1};

QString keptText(const TableInfo &table, const ColumnSet &columns)
{
    thread_local QHash<QPair<const TableInfo *, ColumnSet>, QString> kept;
    const QPair<const TableInfo *, ColumnSet> key(&table, columns);
    const auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return *found;
    if (kept.size() >= KEPT_TEXTS)
        kept.clear();
    return *kept.insert(key, columns == STORED_ROW ? StatementText::select(table) + StatementText::keyCondition(table)
                                                   : StatementText::update(table, columns));
}

Query updateOf(const TableInfo &table, const QVector<QVariant> &values, const ColumnSet &columns)
{
    const QStringList &placeholders = table.placeholders();
    Query statement(keptText(table, columns));
    statement.bind(placeholders.at(0), values.at(0));
    for (const int i : columns)
        statement.bind(placeholders.at(i), values.at(i));
    return statement;
}

// The update of the columns of values that the stored row does not hold
// already. A column left out of the SET list is one whose value the row
// keeps: the row ends as a full-row update would leave it, while the
// triggers and indexes of unchanged columns stay still. Nothing to change
// still updates the row (its first column to itself), so that the row's
// update triggers run and the row counts as changed, as before. Without a
// stored row, the full-row update, which changes nothing.
Query changedColumnsUpdate(const TableInfo &table, const QVector<QVariant> &values, const QSqlDatabase &db)
{
    const QStringList &placeholders = table.placeholders();
    Query stored(keptText(table, STORED_ROW));
    stored.bind(placeholders.at(0), values.at(0));
    stored.exec(db);
    ColumnSet changed;
    for (int i = 1; i < values.size(); ++i) {
        if (stored.rowCount() != 1 || !StoredValue::holds(stored.value(0, i), values.at(i)))
            changed.append(i);
    }
    return updateOf(table, values, changed);
}

} // namespace

void callQuery(Query &query, Connection on)
{
    on.run([&query](const QSqlDatabase &db) { query.exec(db); });
}

void updateChangedColumns(const TableInfo &table, const QVector<QVariant> &values, const Connection &on)
{
    on.run([&](const QSqlDatabase &db) {
        sqlite3 *const handle = sqliteHandle(db);
        if (!handle) {
            ColumnSet every;
            for (int i = 1; i < values.size(); ++i)
                every.append(i);
            Query statement = updateOf(table, values, every);
            statement.exec(db);
            return;
        }
        if (sqlite3_get_autocommit(handle) == 0) {
            Query statement = changedColumnsUpdate(table, values, db);
            statement.exec(db);
            return;
        }
        // The read and the write must see one state of the row: outside a
        // transaction they get one of their own.
        Session session(db);
        Query statement = changedColumnsUpdate(table, values, db);
        session.callQuery(statement);
        session.commit();
    });
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
