#pragma once

#include "dal/groupsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/group.h"
#include "ormtables/groups.h"

#include <QVariant>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in groupsdal.cpp.
extern template class BaseDal<Entities::Group, Entities::EntityList<Entities::Group>, QVariant, Groups>;

// Table Groups (unique index on race, run and group index), listed by run
// and group index. Deleting groups deletes their bib ranges (schema).
class GroupsDal : public BaseDal<Entities::Group, Entities::EntityList<Entities::Group>, QVariant, Groups>,
                  public Dal::GroupsDal
{
public:
    GroupsDal() = default;
    ~GroupsDal() override;

    Entities::EntityList<Entities::Group> listFilter(const QVariant &idRace, const boost::optional<int> &run) override;
    void copyFromRace(const QVariant &fromRace, const QVariant &toRace) override;
    void copyFromRun(const QVariant &idRace, int fromRun, int toRun) override;
    void deleteByRun(const QVariant &idRace, int run) override;
    void deleteByRace(const QVariant &idRace) override;
    int getMaxGroupIndexByRun(const QVariant &idRace, int run) override;
    // Group B first moves to an index below every index of its run, which no
    // group holds, so no statement meets the unique index; indexes that are
    // not the groups' current ones fail there and roll the whole swap back.
    void swapGroupIndex(int groupIndexA, const QVariant &idGroupA, int groupIndexB, const QVariant &idGroupB) override;
    bool isEmpty(const QVariant &idRace) override;

    void addDefaultOrder(Orm::Query &query) override;

    // Inserts through session a copy of each bib range of group fromGroup,
    // read on from (the session's connection when null), under a new
    // key, in group toGroup.
    static void copyRanges(const QVariant &fromGroup, const std::shared_ptr<Groups> &toGroup, Orm::Session &session,
                           const QSqlDatabase *from = nullptr);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
