#pragma once

#include "dal/basedal.h"
#include "entities/rundefinition.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The definitions of the runs (and heats) of a race.
class RunDefinitionsDal
    : public virtual BaseDal<Entities::RunDefinition, Entities::EntityList<Entities::RunDefinition>, QVariant>
{
public:
    ~RunDefinitionsDal() override = default;

    // The run's definition of the lowest heat (no heat first); null when none.
    virtual Entities::EntityPtr<Entities::RunDefinition> getSingleByRun(const QVariant &idRace, int run,
                                                                       bool withRelations) = 0;
    // The definition with that key; null when none.
    virtual Entities::EntityPtr<Entities::RunDefinition> findRunDefinition(const QVariant &idRunDefinition,
                                                                          bool withRelations) = 0;
    // The race's definitions with their race, by run and heat.
    virtual Entities::EntityList<Entities::RunDefinition> listFilter(const QVariant &idRace) = 0;
    // Every definition of fromRace again in toRace under new keys; one transaction.
    virtual void copyFromRace(const QVariant &fromRace, const QVariant &toRace) = 0;
    // Gives the row of oldKey the key newKey; nothing else changes. Runs in
    // the caller's transaction when there is one.
    virtual void changeKey(const QVariant &oldKey, const QVariant &newKey) = 0;
    // Deletes every definition of the race.
    virtual void deleteByRace(const QVariant &idRace) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
