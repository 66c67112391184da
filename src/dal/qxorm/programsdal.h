#pragma once

#include "dal/programsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/program.h"
#include "ormtables/programs.h"

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in programsdal.cpp.
extern template class BaseDal<Entities::Program, Entities::EntityList<Entities::Program>, QString, Programs>;

// Table Programs, listed by row index (programs without one first).
class ProgramsDal : public BaseDal<Entities::Program, Entities::EntityList<Entities::Program>, QString, Programs>,
                    public Dal::ProgramsDal
{
public:
    ProgramsDal() = default;
    ~ProgramsDal() override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
