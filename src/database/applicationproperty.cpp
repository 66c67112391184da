/*
 * Looks up a property on the global application object; a name never set there also gives an
 * invalid QVariant.
 */
#include "applicationproperty.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

QVariant applicationProperty(const char *name)
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property(name) : QVariant();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
