#pragma once
// The timing events of the open race.
// The business list model over Event and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/eventsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Event, EntityList<Entities::Event>, QVariant, Dal::EventsDal, EventsBiz>;

class EventsListModel
    : public BaseListModel<Entities::Event, EntityList<Entities::Event>, QVariant, Dal::EventsDal, EventsBiz>
{
    Q_OBJECT

public:
    using Event = Entities::Event;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Event, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
