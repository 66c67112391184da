#pragma once

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Runs the event loop (exec) and returns its exit code. A standard exception
// that escapes it is logged through the exception logger and gives
// EXIT_FAILURE, so a caller never mistakes it for a clean end.
int guardedExec(const std::function<int()> &exec);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
