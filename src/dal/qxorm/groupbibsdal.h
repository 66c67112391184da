#pragma once

#include "dal/groupbibsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/groupbib.h"
#include "ormtables/groupbibs.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in groupbibsdal.cpp.
extern template class BaseDal<Entities::GroupBib, Entities::EntityList<Entities::GroupBib>, QVariant, GroupBibs>;

// Table GroupBibs, listed by BibFrom and BibTo. A range belongs to a race
// through its group.
class GroupBibsDal : public BaseDal<Entities::GroupBib, Entities::EntityList<Entities::GroupBib>, QVariant, GroupBibs>,
                     public Dal::GroupBibsDal
{
public:
    GroupBibsDal() = default;
    ~GroupBibsDal() override;

    Entities::EntityList<Entities::GroupBib> listFilter(const QVariant &idRace) override;
    void removeEmptyValues(const QVariant &idRace) override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
