#include "startinglistrelaysdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

StartingListRelaysDal::~StartingListRelaysDal() = default;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
