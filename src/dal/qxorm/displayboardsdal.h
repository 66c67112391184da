/*
 * Adds operations on all Displayboards rows of a race to the shared table access of BaseDal, and
 * offers them through the Dal::DisplayboardsDal interface.
 */
#pragma once

#include "dal/displayboardsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/displayboard.h"
#include "ormtables/displayboards.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in displayboardsdal.cpp.
extern template class BaseDal<Entities::Displayboard, Entities::EntityList<Entities::Displayboard>, QVariant,
                              Displayboards>;

// Table Displayboards, listed by row index.
class DisplayboardsDal
    : public BaseDal<Entities::Displayboard, Entities::EntityList<Entities::Displayboard>, QVariant, Displayboards>,
      public Dal::DisplayboardsDal
{
public:
    DisplayboardsDal() = default;
    ~DisplayboardsDal() override;

    Entities::EntityList<Entities::Displayboard> listFilter(const QVariant &idRace) override;
    // The source comes first and the target second; swapping them still compiles, since both are
    // QVariant, but copies the other way.
    void copyFromRace(const QVariant &fromRace, const QVariant &toRace) override;
    void deleteByRace(const QVariant &idRace) override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
