#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/rundefinitionsdal.h"
#include "entities/rundefinition.h"
#include "ormtables/rundefinitions.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in rundefinitionsdal.cpp.
extern template class BaseDal<Entities::RunDefinition, Entities::EntityList<Entities::RunDefinition>, QVariant,
                              RunDefinitions>;

// Table RunDefinitions, listed by run, then heat (no heat first).
class RunDefinitionsDal
    : public BaseDal<Entities::RunDefinition, Entities::EntityList<Entities::RunDefinition>, QVariant, RunDefinitions>,
      public Dal::RunDefinitionsDal
{
public:
    RunDefinitionsDal() = default;
    ~RunDefinitionsDal() override;

    Entities::EntityPtr<Entities::RunDefinition> getSingleByRun(const QVariant &idRace, int run,
                                                               bool withRelations) override;
    Entities::EntityPtr<Entities::RunDefinition> findRunDefinition(const QVariant &idRunDefinition,
                                                                  bool withRelations) override;
    Entities::EntityList<Entities::RunDefinition> listFilter(const QVariant &idRace) override;
    void copyFromRace(const QVariant &fromRace, const QVariant &toRace) override;
    void changeKey(const QVariant &oldKey, const QVariant &newKey) override;
    void deleteByRace(const QVariant &idRace) override;

    void addDefaultOrder(Orm::Query &query) override;

private:
    // The first row of query in the default order; null when none.
    Entities::EntityPtr<Entities::RunDefinition> first(Orm::Query &query, bool withRelations);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
