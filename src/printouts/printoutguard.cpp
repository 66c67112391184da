/*
 * Reports an exception that guardPrintout has caught, first on the info bar and then to the
 * exception handler, with the function, file and line of the guarded call.
 */
#include "printouts/printoutguard.h"

#include "app/utils.h"
#include "entities/wenloexception.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int ERROR_MESSAGE_MS = 3000;
const char *const ERROR_COLOR = "#d12f2f";

} // namespace

void reportPrintoutError(const QString &errorText, const std::exception &error, const char *function,
                         const char *file, int line)
{
    // what() is read as UTF-8, so accented letters survive only in that encoding.
    Utils::showInfoMessage(errorText + QStringLiteral(": ") + QString::fromUtf8(error.what()), ERROR_MESSAGE_MS,
                           QLatin1String(ERROR_COLOR));
    Exceptions::inlineExceptionHandler(error.what(), function, file, static_cast<unsigned int>(line));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
