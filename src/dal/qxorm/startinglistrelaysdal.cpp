/*
 * Holds the compiled instance of BaseDal for the StartingListRelays table; no listing order is set
 * here.
 */
#include "startinglistrelaysdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

StartingListRelaysDal::~StartingListRelaysDal() = default;

template class BaseDal<Entities::StartingListRelay, Entities::EntityList<Entities::StartingListRelay>, QVariant,
                       StartingListRelays>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
