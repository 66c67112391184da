#include "biz/configurationslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Configuration, EntityList<Entities::Configuration>, QString,
                             Dal::ConfigurationsDal, ConfigurationsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
