#pragma once

#include "dal/basedal.h"
#include "entities/program.h"

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The timing programs: the generic operations only.
class ProgramsDal : public virtual BaseDal<Entities::Program, Entities::EntityList<Entities::Program>, QString>
{
public:
    ~ProgramsDal() override = default;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
