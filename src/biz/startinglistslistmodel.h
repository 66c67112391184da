#pragma once
// The starting lists of the open race.
// The business list model over StartingList and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/startinglistsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::StartingList, EntityList<Entities::StartingList>, QVariant,
                                    Dal::StartingListsDal, StartingListsBiz>;

class StartingListsListModel : public BaseListModel<Entities::StartingList, EntityList<Entities::StartingList>,
                                                    QVariant, Dal::StartingListsDal, StartingListsBiz>
{
    Q_OBJECT

public:
    using StartingList = Entities::StartingList;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(StartingList, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
