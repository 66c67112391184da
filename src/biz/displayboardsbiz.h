#pragma once
// The displayboards of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/displayboardsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class DisplayboardsBiz : public BaseBiz<Entities::Displayboard, Entities::EntityList<Entities::Displayboard>, QVariant,
                                        Dal::DisplayboardsDal>
{
public:
    DisplayboardsBiz();

    Entities::EntityList<Entities::Displayboard> listFilter(const QVariant &idRace);
    void deleteByRace(const QVariant &idRace);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
