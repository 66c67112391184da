#pragma once
// One piece of a query built with Query's fluent calls, kept apart from its
// rendering so that column names can be checked against a table's metadata
// when the query runs (Query::builtText).

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

struct QueryElement
{
    enum class Kind {
        Where,            // " WHERE column"
        And,              // " AND column"
        Or,               // " OR column"
        WhereOpen,        // " WHERE (column"
        AndOpen,          // " AND (column"
        OrOpen,           // " OR (column"
        Open,             // " ("
        Close,            // ")"
        Compare,          // " operator :value"
        IsNull,           // " IS NULL"
        IsNotNull,        // " IS NOT NULL"
        In,               // " IN (:v1, :v2...)"
        NotIn,            // " NOT IN (...)"
        Between,          // " BETWEEN :v1 AND :v2"
        FreeText,         // text as it stands
        OrderAsc,         // " ORDER BY column ASC, ..."
        OrderDesc,        // " ORDER BY column DESC, ..."
        Limit             // " LIMIT :count OFFSET :start"
    };

    Kind kind;
    QStringList columns;
    QString text;
    QVariantList values;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
