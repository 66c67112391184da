#pragma once
// The calling thread's stack as text, one line per frame, from the caller
// outward. Empty when the frames cannot be symbolised (out of memory).

#include <string>

namespace Wenlo {
namespace Vek3 {
namespace Exceptions {

std::string captureStackTrace();

} // namespace Exceptions
} // namespace Vek3
} // namespace Wenlo
