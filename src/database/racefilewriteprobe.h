#pragma once
// Whether the open race file takes a write now: a full disk (or a failing
// one) refuses every commit, so a commit that changes nothing tells whether
// a refused store may be tried again. Runs on the calling thread's
// connection to the race file; never throws.

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

bool raceFileTakesWrites();

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
