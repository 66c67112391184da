#pragma once

#include "dal/basedal.h"
#include "entities/software.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The software and database signatures of the race database: the generic operations only.
class SoftwaresDal : public virtual BaseDal<Entities::Software, Entities::EntityList<Entities::Software>, QVariant>
{
public:
    ~SoftwaresDal() override = default;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
