/*
 * Turns the column names of a built query into qualified references, checked against the table and
 * its joins, and puts the full statement together around them. The table is held by reference and
 * must outlive the scope.
 */
#include "columnscope.h"

#include "engineerror.h"
#include "tableinfo.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

ColumnScope::ColumnScope(const TableInfo &table, const QVector<TableJoin> &joins)
    : m_table(table)
    , m_joins(joins)
{
}

Query ColumnScope::statement(const QString &head, const Query &query) const
{
    QVector<Query::Bind> binds = query.binds();
    const QString built = query.builtText([this](const QString &column) { return resolve(column); }, binds);
    Query result(head + StatementText::separated(query.sql()) + built);
    for (const Query::Bind &bind : binds)
        result.bind(bind.first, bind.second);
    return result;
}

QString ColumnScope::resolve(const QString &column) const
{
    const QString name = column.trimmed();
    // On a table Events, "RowIndex" has no dot and takes the prefix Events; "Events.RowIndex"
    // splits into the same two parts.
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString prefix = dot < 0 ? m_table.name() : name.left(dot);
    const QString bare = dot < 0 ? name : name.mid(dot + 1);
    if (prefix == m_table.name() && m_table.hasColumn(bare))
        return prefix + QLatin1Char('.') + bare;
    // A plain name already carries the table's own name as prefix, so a parent's column needs its
    // alias.
    for (const TableJoin &join : m_joins) {
        if (prefix == join.alias && join.table->hasColumn(bare))
            return prefix + QLatin1Char('.') + bare;
    }
    throw EngineError::unknownColumn(m_table.name(), column);
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
