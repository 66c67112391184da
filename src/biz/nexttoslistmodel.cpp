#include "biz/nexttoslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::NextTo, EntityList<Entities::NextTo>, QVariant, Dal::NextTosDal, NextTosBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
