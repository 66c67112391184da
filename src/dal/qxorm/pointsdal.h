#pragma once

#include "dal/pointsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/point.h"
#include "ormtables/points.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in pointsdal.cpp.
extern template class BaseDal<Entities::Point, Entities::EntityList<Entities::Point>, QVariant, Points>;

// Table Points, listed by row index.
class PointsDal : public BaseDal<Entities::Point, Entities::EntityList<Entities::Point>, QVariant, Points>,
                  public Dal::PointsDal
{
public:
    PointsDal() = default;
    ~PointsDal() override;

    Entities::EntityList<Entities::Point> listFilter(const QVariant &idRace) override;
    void copyFromRace(const QVariant &fromRace, const QVariant &toRace) override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
