#pragma once

#include "dal/basedal.h"
#include "entities/dualtimeritem.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The entries of the dual-timer queues of a race.
class DualTimerItemsDal
    : public virtual BaseDal<Entities::DualTimerItem, Entities::EntityList<Entities::DualTimerItem>, QVariant>
{
public:
    ~DualTimerItemsDal() override = default;

    // The items of one queue of the race with their race, in no set order.
    virtual Entities::EntityList<Entities::DualTimerItem> listFilter(const QVariant &idRace, int queueIndex) = 0;
    // The highest row index over every queue of the race; 0 when it has no item.
    virtual int getMaxRowIndex(const QVariant &idRace) = 0;
    // Deletes the items of one queue of the race; the other queues and races keep theirs.
    virtual void deleteByQueue(const QVariant &idRace, int queueIndex) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
