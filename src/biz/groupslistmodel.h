#pragma once
// The start groups of the open race.
// The business list model over Group and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/groupsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Group, EntityList<Entities::Group>, QVariant, Dal::GroupsDal, GroupsBiz>;

class GroupsListModel
    : public BaseListModel<Entities::Group, EntityList<Entities::Group>, QVariant, Dal::GroupsDal, GroupsBiz>
{
    Q_OBJECT

public:
    using Group = Entities::Group;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Group, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
