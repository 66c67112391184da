#pragma once
// The dual-timer queues of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/dualtimeritemsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class DualTimerItemsBiz : public BaseBiz<Entities::DualTimerItem, Entities::EntityList<Entities::DualTimerItem>,
                                         QVariant, Dal::DualTimerItemsDal>
{
public:
    DualTimerItemsBiz();

    Entities::EntityList<Entities::DualTimerItem> listFilter(const QVariant &idRace, int queueIndex);

    int getMaxRowIndex(const QVariant &idRace);

    void deleteByQueue(const QVariant &idRace, int queueIndex);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
