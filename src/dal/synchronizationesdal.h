#pragma once

#include "dal/basedal.h"
#include "entities/synchronizatione.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The synchronisations of the timing clock: the generic operations only.
class SynchronizationesDal
    : public virtual BaseDal<Entities::Synchronizatione, Entities::EntityList<Entities::Synchronizatione>, long long>
{
public:
    ~SynchronizationesDal() override = default;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
