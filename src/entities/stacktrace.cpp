/*
 * Turns the current call stack into text; any exception on the way becomes an empty string.
 */
#include "entities/stacktrace.h"

#include <boost/stacktrace.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Exceptions {

std::string captureStackTrace()
{
    try {
        return boost::stacktrace::to_string(boost::stacktrace::stacktrace());
    } catch (...) {
        return {};
    }
}

} // namespace Exceptions
} // namespace Vek3
} // namespace Wenlo
