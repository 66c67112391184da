#pragma once

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// The application object's property of that name ("DATABASE_DIRECTORY",
// "DATABASE_NAME", ...); invalid when there is no application object.
QVariant applicationProperty(const char *name);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
