#include "biz/displayboardslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Displayboard, EntityList<Entities::Displayboard>, QVariant,
                             Dal::DisplayboardsDal, DisplayboardsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
