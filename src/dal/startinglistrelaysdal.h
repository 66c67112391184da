#pragma once

#include "dal/basedal.h"
#include "entities/startinglistrelay.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The members of relay entries (a starting-list row and an athlete each): the generic operations only.
class StartingListRelaysDal
    : public virtual BaseDal<Entities::StartingListRelay, Entities::EntityList<Entities::StartingListRelay>, QVariant>
{
public:
    ~StartingListRelaysDal() override = default;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
