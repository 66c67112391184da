#include "models/groupslistmodelex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void GroupsListModelEx::swapGroupIndex(int groupIndex1, const QVariant &idGroup1, int groupIndex2,
                                       const QVariant &idGroup2)
{
    QMutexLocker locker(&mutex());
    service().swapGroupIndex(groupIndex1, idGroup1, groupIndex2, idGroup2);
    refresh();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
