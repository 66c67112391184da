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

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
