#include "biz/dualtimeritemslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::DualTimerItem, EntityList<Entities::DualTimerItem>, QVariant,
                             Dal::DualTimerItemsDal, DualTimerItemsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
