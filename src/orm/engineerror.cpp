/*
 * Builds the engine's own errors: each named function formats one message and passes it to
 * withText, the single place where a message is wrapped as a SqlError.
 */
#include "engineerror.h"

#include <QtSql/QSqlError>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

SqlError EngineError::invalidKey(const QString &table)
{
    return withText(QStringLiteral("Invalid key for table %1").arg(table));
}

SqlError EngineError::noRow(const QString &table, const QString &key)
{
    // The two-argument arg fills both places in one pass, so a "%1" inside the key's text stays as
    // it is.
    return withText(QStringLiteral("No row of table %1 with key %2").arg(table, key));
}

SqlError EngineError::unknownColumn(const QString &table, const QString &column)
{
    // column fills %1 and table %2, the reverse of the parameter order.
    return withText(QStringLiteral("Unknown column %1 for table %2").arg(column, table));
}

SqlError EngineError::unknownRelation(const QString &table, const QString &relation)
{
    return withText(QStringLiteral("Unknown relation %1 of table %2").arg(relation, table));
}

SqlError EngineError::unboundPlaceholders(const QStringList &unbound, const QString &sql)
{
    return withText(QStringLiteral("Unbound placeholder %1 in: %2").arg(unbound.join(QLatin1String(", ")), sql));
}

SqlError EngineError::withText(const QString &message)
{
    return SqlError(QSqlError(QString(), message, QSqlError::StatementError));
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
