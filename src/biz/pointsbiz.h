#pragma once
// The judges' points of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/pointsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class PointsBiz : public BaseBiz<Entities::Point, Entities::EntityList<Entities::Point>, QVariant, Dal::PointsDal>
{
public:
    PointsBiz();

    Entities::EntityList<Entities::Point> listFilter(const QVariant &idRace);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
