#pragma once

#include "dal/basedal.h"
#include "entities/event.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The journal of raw timing inputs, apart from the race database: only the
// generic operations.
class RawEventsDal : public virtual BaseDal<Entities::Event, Entities::EntityList<Entities::Event>, QVariant>
{
public:
    ~RawEventsDal() override = default;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
