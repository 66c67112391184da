#pragma once
// Records every log message while it lives (from any thread) and passes each
// on to the handler that was installed before it, so QtTest still sees them.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace DatabaseTest {

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages(QtMsgType type) const;
    bool contains(QtMsgType type, const QString &fragment) const;
};

} // namespace DatabaseTest
