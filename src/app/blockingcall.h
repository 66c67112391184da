#pragma once

#include <functional>

class QObject;

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Runs call on the thread that context belongs to: directly when that is the
// calling thread, otherwise through a blocking queued call. That thread must
// go on processing events and the caller must hold no lock it may need. When
// context is destroyed before the queued call runs, call does not run.
void runOnThreadOf(QObject *context, const std::function<void()> &call);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
