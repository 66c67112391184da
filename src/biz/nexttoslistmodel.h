#pragma once
// The next-to-start queues of the open race.
// The business list model over NextTo and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/nexttosbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::NextTo, EntityList<Entities::NextTo>, QVariant, Dal::NextTosDal,
                                    NextTosBiz>;

class NextTosListModel
    : public BaseListModel<Entities::NextTo, EntityList<Entities::NextTo>, QVariant, Dal::NextTosDal, NextTosBiz>
{
    Q_OBJECT

public:
    using NextTo = Entities::NextTo;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(NextTo, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
