#pragma once
// Records the critical messages logged while it lives (the exception
// logger's "****Exception**** ..." lines), swallowing them. One at a time.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace BizTest {

class CriticalLog
{
public:
    CriticalLog();
    ~CriticalLog();
    CriticalLog(const CriticalLog &) = delete;
    CriticalLog &operator=(const CriticalLog &) = delete;

    QStringList messages() const;
    // The recorded exception-logger messages of function.
    int exceptionsOf(const QString &function) const;

private:
    QtMessageHandler m_previous = nullptr;
};

} // namespace BizTest
