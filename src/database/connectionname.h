#pragma once

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// A Qt connection name that no other store in the process uses: base, "#" and
// a serial number. Stores of one kind must not share a name, or destroying one
// would remove the connection of the other.
QString uniqueConnectionName(const QString &base);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
