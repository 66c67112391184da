#include "biz/groupbibslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::GroupBib, EntityList<Entities::GroupBib>, QVariant, Dal::GroupBibsDal,
                             GroupBibsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
