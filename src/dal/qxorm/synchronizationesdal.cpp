#include "synchronizationesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

SynchronizationesDal::~SynchronizationesDal() = default;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
