/*
 * Turns a standard exception leaving the event loop into a log entry and a failing exit code.
 */
#include "app/guardedexec.h"

#include "entities/wenloexception.h"

#include <cstdlib>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

int guardedExec(const std::function<int()> &exec)
{
    try {
        return exec();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "main", __FILE__, __LINE__);
    }
    // Reached only after a caught exception.
    return EXIT_FAILURE;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
