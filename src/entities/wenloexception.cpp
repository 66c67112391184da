#include "entities/wenloexception.h"

#include <QDebug>
#include <QMessageLogger>

#include <boost/stacktrace.hpp>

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

    std::string trace;
    try {
        trace = boost::stacktrace::to_string(boost::stacktrace::stacktrace());
    } catch (...) {
        // Out of memory while symbolising: the message above is already out.
    }
    std::fflush(stdout);
    std::fwrite(trace.data(), 1, trace.size(), stdout);
    std::fflush(stdout);
}

} // namespace Exceptions
} // namespace Vek3
} // namespace Wenlo
