/*
 * Emits the BaseDal code for Synchronizatione rows, which files that include the header link to
 * instead of instantiating it themselves.
 */
#include "synchronizationesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

SynchronizationesDal::~SynchronizationesDal() = default;

template class BaseDal<Entities::Synchronizatione, Entities::EntityList<Entities::Synchronizatione>, long long,
                       Synchronizationes>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
