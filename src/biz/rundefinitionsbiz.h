#pragma once
// The run definitions of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/rundefinitionsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class RunDefinitionsBiz : public BaseBiz<Entities::RunDefinition, Entities::EntityList<Entities::RunDefinition>,
                                         QVariant, Dal::RunDefinitionsDal>
{
public:
    RunDefinitionsBiz();

    Entities::EntityList<Entities::RunDefinition> listFilter(const QVariant &idRace);

    Entities::EntityPtr<Entities::RunDefinition> getSingleByRun(const QVariant &idRace, int run, bool withRelations);

    Entities::EntityPtr<Entities::RunDefinition> findRunDefinition(const QVariant &idRunDefinition, bool withRelations);

    void changeKey(const QVariant &oldKey, const QVariant &newKey);

    void deleteByRace(const QVariant &idRace);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
