#include "rowkey.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

QString RowKey::create()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
