#pragma once
// The column names a built query may use against one table operation: the
// table's persisted columns, plain ("RowIndex") or qualified
// ("Events.RowIndex"), and those of the parent tables joined to it, qualified
// with their alias. Any other name is refused: a column name from a caller
// never reaches SQL unless the metadata knows it.

#include "query.h"
#include "statementtext.h"

#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class TableInfo;

class ColumnScope
{
public:
    explicit ColumnScope(const TableInfo &table, const QVector<TableJoin> &joins = {});

    // The qualified reference of column; throws SqlError for an unknown one.
    QString resolve(const QString &column) const;
    // head (the table's own SELECT, DELETE...), then the query's text and its
    // built part with columns resolved here, with every bind of the query.
    Query statement(const QString &head, const Query &query) const;

private:
    const TableInfo &m_table;
    QVector<TableJoin> m_joins;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
