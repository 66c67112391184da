#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/startinglistrelaysdal.h"
#include "entities/startinglistrelay.h"
#include "ormtables/startinglistrelays.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in startinglistrelaysdal.cpp.
extern template class BaseDal<Entities::StartingListRelay, Entities::EntityList<Entities::StartingListRelay>, QVariant,
                              StartingListRelays>;

// Table StartingListRelays, listed in database order.
class StartingListRelaysDal
    : public BaseDal<Entities::StartingListRelay, Entities::EntityList<Entities::StartingListRelay>, QVariant,
                     StartingListRelays>,
      public Dal::StartingListRelaysDal
{
public:
    StartingListRelaysDal() = default;
    ~StartingListRelaysDal() override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
