#pragma once
// The bib ranges of the start groups of the open race.
// The business list model over GroupBib and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/groupbibsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::GroupBib, EntityList<Entities::GroupBib>, QVariant, Dal::GroupBibsDal,
                                    GroupBibsBiz>;

class GroupBibsListModel : public BaseListModel<Entities::GroupBib, EntityList<Entities::GroupBib>, QVariant,
                                                Dal::GroupBibsDal, GroupBibsBiz>
{
    Q_OBJECT

public:
    using GroupBib = Entities::GroupBib;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(GroupBib, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
