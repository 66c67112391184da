#pragma once
// Reads the result rows of a caller's SELECT one at a time, straight from
// SQLite, for the listings that fill thousands of entities: no result table
// is kept, and a cell read as a number or a text makes no QVariant on the
// way. Through QtSql each cell is made and copied three times, which costs
// more than SQLite's own work on lists of thousands.
//
// A cell reads as the generic conversion reads it from a Query
// (membervalue.h): value() is what Query::value() gives for it, and number()
// and text() are MemberValue's optional readings of that value. The query
// runs as Query::exec runs it: every placeholder must be bound, a built piece
// must name no column, and the statement is recorded in the StatementLog.
// On a connection that is not SQLite's the query runs through Query and its
// rows are read from there.
//
// Thread rules: on the thread that owns the connection; the rows are read
// inside forEachRow only.

#include "connection.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <functional>

struct sqlite3_stmt;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Query;

class RowReader
{
public:
    int columnCount() const;
    // As Query::value(row, column): a null QVariant for a column that does not exist.
    QVariant value(int column) const;
    boost::optional<qint64> number(int column) const;
    boost::optional<QString> text(int column) const;

private:
    friend void forEachRow(const Query &, const std::function<void(const RowReader &)> &, Connection);
    RowReader() = default;
    // SQLite's type of the cell; -1 for a column that does not exist.
    int typeOf(int column) const;

    sqlite3_stmt *m_statement = nullptr;
    const Query *m_query = nullptr;
    int m_row = 0;
};

// Runs query and calls visit with each result row in order. Throws SqlError
// as Query::exec does, and when a step fails after the first rows; what
// visit throws is passed on. Either way the statement is finished first.
void forEachRow(const Query &query, const std::function<void(const RowReader &)> &visit, Connection on = {});

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
