#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/synchronizationesdal.h"
#include "entities/synchronizatione.h"
#include "ormtables/synchronizationes.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in synchronizationesdal.cpp.
extern template class BaseDal<Entities::Synchronizatione, Entities::EntityList<Entities::Synchronizatione>, long long,
                              Synchronizationes>;

// Table Synchronizationes (auto-increment key), listed in database order.
class SynchronizationesDal
    : public BaseDal<Entities::Synchronizatione, Entities::EntityList<Entities::Synchronizatione>, long long,
                     Synchronizationes>,
      public Dal::SynchronizationesDal
{
public:
    SynchronizationesDal() = default;
    ~SynchronizationesDal() override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
