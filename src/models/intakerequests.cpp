#include "models/intakerequests.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
// Constant-initialised, so an implementation installed by another file's
// static initialiser is never overwritten by this one's.
std::atomic<IntakeRequests *> installedRequests{nullptr};
} // namespace

IntakeRequests *IntakeRequests::install(IntakeRequests *requests)
{
    return installedRequests.exchange(requests);
}

IntakeRequests &IntakeRequests::installed()
{
    static IntakeRequests none;
    IntakeRequests *requests = installedRequests.load();
    return requests ? *requests : none;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
