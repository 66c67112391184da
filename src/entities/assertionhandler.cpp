// Boost's user-supplied assertion handlers: a failed BOOST_ASSERT (an empty
// boost::optional read with get, an index outside a boost::array) is logged
// with a stack trace and thrown as a WenloException instead of aborting, so
// it travels like any data-layer failure. BOOST_ENABLE_ASSERT_HANDLER is
// defined project-wide; they live in the lowest library so every binary has them.

#include "entities/assertionhandler.h"

#include "entities/stacktrace.h"
#include "entities/wenloexception.h"

#include <QDebug>

namespace boost {

void assertion_failed_msg(char const *expr, char const *msg, char const *function, char const *file, long line)
{
    qDebug().noquote() << QStringLiteral("ASSERTION FAILED %1:%2 in: %3: %4 %5")
                              .arg(QString::fromLocal8Bit(file))
                              .arg(line)
                              .arg(QString::fromLocal8Bit(function), QString::fromLocal8Bit(expr),
                                   QString::fromLocal8Bit(msg));
    qDebug().noquote() << QStringLiteral("**stacktrace**\n")
                              + QString::fromStdString(Wenlo::Vek3::Exceptions::captureStackTrace());
    throw Wenlo::Vek3::Exceptions::WenloException(QStringLiteral("ASSERTION FAILED ") + QString::fromLocal8Bit(msg));
}

void assertion_failed(char const *expr, char const *function, char const *file, long line)
{
    assertion_failed_msg(expr, "", function, file, line);
}

} // namespace boost
