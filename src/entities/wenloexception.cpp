#include "entities/wenloexception.h"

#include "entities/stacktrace.h"

#include <QDebug>
#include <QMessageLogger>

#include <cstdio>
#include <string>

namespace Wenlo {
namespace Vek3 {
namespace Exceptions {

WenloException::WenloException(const QString &message)
    : m_message(message)
    , m_whatBytes(message.toLocal8Bit())
{
}

WenloException::WenloException(const QString &message, std::exception_ptr cause)
    : m_message(message)
    , m_whatBytes(message.toLocal8Bit())
    , m_cause(std::move(cause))
{
}

WenloException::WenloException(const WenloException &other) = default;
WenloException &WenloException::operator=(const WenloException &other) = default;
WenloException::~WenloException() = default;

const char *WenloException::what() const noexcept
{
    // constData() of an empty QByteArray is "", never null.
    return m_whatBytes.constData();
}

void inlineExceptionHandler(const char *what, const char *function, const char *file, const unsigned int line)
{
    // An explicit context, so the log names this function also in builds
    // where Qt leaves the message context out.
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical()
        << "****Exception**** " << function << ": " << what << ", file " << file << " line " << line;

    const std::string trace = captureStackTrace();
    std::fflush(stdout);
    std::fwrite(trace.data(), 1, trace.size(), stdout);
    std::fflush(stdout);
}

} // namespace Exceptions
} // namespace Vek3
} // namespace Wenlo
