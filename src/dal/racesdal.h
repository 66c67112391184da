#pragma once

#include "dal/basedal.h"
#include "entities/race.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The races of the open race database: the generic operations only.
class RacesDal : public virtual BaseDal<Entities::Race, Entities::EntityList<Entities::Race>, QVariant>
{
public:
    ~RacesDal() override = default;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
