#include "biz/pointslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Point, EntityList<Entities::Point>, QVariant, Dal::PointsDal, PointsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
