#pragma once

#include "dal/basedal.h"
#include "entities/displayboard.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The displayboards of a race.
class DisplayboardsDal
    : public virtual BaseDal<Entities::Displayboard, Entities::EntityList<Entities::Displayboard>, QVariant>
{
public:
    ~DisplayboardsDal() override = default;

    // The race's displayboards with their race, by row index.
    virtual Entities::EntityList<Entities::Displayboard> listFilter(const QVariant &idRace) = 0;
    // Every displayboard of fromRace again in toRace under new keys; one transaction.
    virtual void copyFromRace(const QVariant &fromRace, const QVariant &toRace) = 0;
    // Deletes the race's displayboards only.
    virtual void deleteByRace(const QVariant &idRace) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
