#include "biz/groupslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Group, EntityList<Entities::Group>, QVariant, Dal::GroupsDal, GroupsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
