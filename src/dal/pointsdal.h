#pragma once

#include "dal/basedal.h"
#include "entities/point.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The judges' points of a race.
class PointsDal : public virtual BaseDal<Entities::Point, Entities::EntityList<Entities::Point>, QVariant>
{
public:
    ~PointsDal() override = default;

    // The race's points with their race, by row index.
    virtual Entities::EntityList<Entities::Point> listFilter(const QVariant &idRace) = 0;
    // Every point of fromRace again in toRace under new keys; one transaction.
    virtual void copyFromRace(const QVariant &fromRace, const QVariant &toRace) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
