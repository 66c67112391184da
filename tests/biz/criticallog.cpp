/*
 * Installs a process-wide Qt message handler that appends critical texts to one mutex-guarded list
 * shared by the file. The destructor puts the previous handler back, and the readers work on a
 * copy of the list.
 */
#include "criticallog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace BizTest {

namespace {

QMutex recordedMutex;
QStringList recorded;

void record(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtCriticalMsg)
        return;
    QMutexLocker locker(&recordedMutex);
    recorded.append(message);
}

} // namespace

CriticalLog::CriticalLog()
{
    {
        QMutexLocker locker(&recordedMutex);
        recorded.clear();
    }
    m_previous = qInstallMessageHandler(&record);
}

CriticalLog::~CriticalLog()
{
    qInstallMessageHandler(m_previous);
}

QStringList CriticalLog::messages() const
{
    QMutexLocker locker(&recordedMutex);
    return recorded;
}

int CriticalLog::exceptionsOf(const QString &function) const
{
    // The logger streams its parts, so they are spaced as QDebug spaces them.
    const QRegularExpression logged(QStringLiteral("^\\*{4}Exception\\*{4}\\s+") + QRegularExpression::escape(function)
                                    + QStringLiteral("\\s*:"));
    int count = 0;
    for (const QString &message : messages()) {
        // For function "f" this matches "****Exception**** f : text". The escape keeps characters
        // such as "<" or "(" in a function name literal.
        if (logged.match(message).hasMatch())
            ++count;
    }
    return count;
}

} // namespace BizTest
