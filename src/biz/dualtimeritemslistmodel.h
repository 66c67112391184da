#pragma once
// The dual-timer queues of the open race.
// The business list model over DualTimerItem and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/dualtimeritemsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::DualTimerItem, EntityList<Entities::DualTimerItem>, QVariant,
                                    Dal::DualTimerItemsDal, DualTimerItemsBiz>;

class DualTimerItemsListModel : public BaseListModel<Entities::DualTimerItem, EntityList<Entities::DualTimerItem>,
                                                     QVariant, Dal::DualTimerItemsDal, DualTimerItemsBiz>
{
    Q_OBJECT

public:
    using DualTimerItem = Entities::DualTimerItem;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(DualTimerItem, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
