/*
 * One atomic counter numbers the names of all bases: a first call with "A" gives "A#1", a next
 * with "B" gives "B#2".
 */
#include "connectionname.h"

#include <QAtomicInteger>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

QString uniqueConnectionName(const QString &base)
{
    static QAtomicInteger<quint64> serial;
    return base + QLatin1Char('#') + QString::number(serial.fetchAndAddRelaxed(1) + 1);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
