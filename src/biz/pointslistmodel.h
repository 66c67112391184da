#pragma once
// The judges' points of the open race.
// The business list model over Point and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/pointsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Point, EntityList<Entities::Point>, QVariant, Dal::PointsDal, PointsBiz>;

class PointsListModel
    : public BaseListModel<Entities::Point, EntityList<Entities::Point>, QVariant, Dal::PointsDal, PointsBiz>
{
    Q_OBJECT

public:
    using Point = Entities::Point;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Point, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
