#include "biz/eventslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Event, EntityList<Entities::Event>, QVariant, Dal::EventsDal, EventsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
