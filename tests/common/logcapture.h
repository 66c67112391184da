#pragma once
// Records every message logged while it lives (from any thread) and passes
// each on to the handler installed before it, so QtTest still sees them.
// One at a time.

#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace DravoTest {

class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous()); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // How many messages of that type contain text.
    static int count(QtMsgType type, const QString &text)
    {
        QMutexLocker lock(&mutex());
        int n = 0;
        for (const auto &line : lines())
            n += line.first == type && line.second.contains(text) ? 1 : 0;
        return n;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&mutex());
            lines().append({type, message});
        }
        if (previous())
            previous()(type, context, message);
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QVector<QPair<QtMsgType, QString>> &lines()
    {
        static QVector<QPair<QtMsgType, QString>> l;
        return l;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
};

} // namespace DravoTest
