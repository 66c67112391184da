#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/racesdal.h"
#include "entities/race.h"
#include "ormtables/races.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in racesdal.cpp.
extern template class BaseDal<Entities::Race, Entities::EntityList<Entities::Race>, QVariant, Races>;

// Table Races. Its conversions (the template's) also carry a race's
// configuration and its ten child lists; every data-access object whose rows
// belong to a race converts that race through them. Listed by race date,
// races without a date first.
class RacesDal : public BaseDal<Entities::Race, Entities::EntityList<Entities::Race>, QVariant, Races>,
                 public Dal::RacesDal
{
public:
    RacesDal() = default;
    ~RacesDal() override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
