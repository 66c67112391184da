#pragma once
// The bib ranges of the start groups of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/groupbibsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class GroupBibsBiz
    : public BaseBiz<Entities::GroupBib, Entities::EntityList<Entities::GroupBib>, QVariant, Dal::GroupBibsDal>
{
public:
    GroupBibsBiz();

    Entities::EntityList<Entities::GroupBib> listFilter(const QVariant &idRace);

    void removeEmptyValues(const QVariant &idRace);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
