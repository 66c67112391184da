#pragma once

#include "dal/dualtimeritemsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/dualtimeritem.h"
#include "ormtables/dualtimeritems.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in dualtimeritemsdal.cpp.
extern template class BaseDal<Entities::DualTimerItem, Entities::EntityList<Entities::DualTimerItem>, QVariant,
                              DualTimerItems>;

// Table DualTimerItems (unique index on race and item index); its listings
// come in database order.
class DualTimerItemsDal
    : public BaseDal<Entities::DualTimerItem, Entities::EntityList<Entities::DualTimerItem>, QVariant, DualTimerItems>,
      public Dal::DualTimerItemsDal
{
public:
    DualTimerItemsDal() = default;
    ~DualTimerItemsDal() override;

    Entities::EntityList<Entities::DualTimerItem> listFilter(const QVariant &idRace, int queueIndex) override;
    int getMaxRowIndex(const QVariant &idRace) override;
    void deleteByQueue(const QVariant &idRace, int queueIndex) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
