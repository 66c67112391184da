/*
 * Builds the relation text for one lazily loaded member: "idRace" with "idConfiguration" gives
 * "idRace->idConfiguration", and with nothing appended just "idRace".
 */
#include "lazyfetch.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

QString lazyRelationText(const QString &memberName, const QString &appended)
{
    if (appended.isEmpty() || appended.startsWith(QLatin1String("->")) || appended.startsWith(QLatin1String(">>")))
        return memberName + appended;
    return memberName + QLatin1String("->") + appended;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
