#pragma once
// The one guard around the body of a printout that may fail (ranking,
// starting list, statistics, event lists): a standard exception ends the
// body where it stands, the operator reads "<errorText>: <what>" on the info
// bar (3000 ms, red) and the exception is logged through the exception
// logger under the printout's function name. The caller goes on (with its
// footer) either way.
//
// Thread rules: any thread; the info bar is reached through a queued signal.

#include <QString>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void reportPrintoutError(const QString &errorText, const std::exception &error, const char *function,
                         const char *file, int line);

// Returns whether the body ran to its end. file and line default to the
// caller's place.
template <class Body>
bool guardPrintout(const char *function, const QString &errorText, Body &&body, const char *file = __builtin_FILE(),
                   int line = __builtin_LINE())
{
    try {
        body();
        return true;
    } catch (const std::exception &error) {
        reportPrintoutError(errorText, error, function, file, line);
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
