#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/softwaresdal.h"
#include "entities/software.h"
#include "ormtables/softwares.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in softwaresdal.cpp.
extern template class BaseDal<Entities::Software, Entities::EntityList<Entities::Software>, QVariant, Softwares>;

// Table Softwares, listed by name, then major and minor version.
class SoftwaresDal : public BaseDal<Entities::Software, Entities::EntityList<Entities::Software>, QVariant, Softwares>,
                     public Dal::SoftwaresDal
{
public:
    SoftwaresDal() = default;
    ~SoftwaresDal() override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
