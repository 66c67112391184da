#include "biz/rundefinitionslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::RunDefinition, EntityList<Entities::RunDefinition>, QVariant,
                             Dal::RunDefinitionsDal, RunDefinitionsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
