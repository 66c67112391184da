#include "sqlerror.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

SqlError::SqlError(const QSqlError &error)
    : m_error(error)
    , m_what(error.text().toLocal8Bit())
{
}

const char *SqlError::what() const noexcept
{
    return m_what.constData();
}

SqlError unboundPlaceholders(const QStringList &unbound, const QString &sql)
{
    return SqlError(QSqlError(QString(),
                              QStringLiteral("Unbound placeholder %1 in: %2").arg(unbound.join(QLatin1String(", ")), sql),
                              QSqlError::StatementError));
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
