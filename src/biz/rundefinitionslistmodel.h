#pragma once
// The run definitions of the open race.
// The business list model over RunDefinition and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/rundefinitionsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::RunDefinition, EntityList<Entities::RunDefinition>, QVariant,
                                    Dal::RunDefinitionsDal, RunDefinitionsBiz>;

class RunDefinitionsListModel : public BaseListModel<Entities::RunDefinition, EntityList<Entities::RunDefinition>,
                                                     QVariant, Dal::RunDefinitionsDal, RunDefinitionsBiz>
{
    Q_OBJECT

public:
    using RunDefinition = Entities::RunDefinition;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(RunDefinition, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
