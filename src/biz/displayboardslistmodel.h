#pragma once
// The displayboards of the open race.
// The business list model over Displayboard and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/displayboardsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Displayboard, EntityList<Entities::Displayboard>, QVariant,
                                    Dal::DisplayboardsDal, DisplayboardsBiz>;

class DisplayboardsListModel : public BaseListModel<Entities::Displayboard, EntityList<Entities::Displayboard>,
                                                    QVariant, Dal::DisplayboardsDal, DisplayboardsBiz>
{
    Q_OBJECT

public:
    using Displayboard = Entities::Displayboard;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Displayboard, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
