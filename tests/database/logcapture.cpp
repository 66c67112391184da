#include "logcapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QVector>

#include <algorithm>

namespace DatabaseTest {

namespace {

QMutex mutex;
QVector<QPair<QtMsgType, QString>> captured;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&mutex);
        captured.append({type, message});
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&mutex);
    captured.clear();
    previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
    QMutexLocker lock(&mutex);
    previous = nullptr;
    captured.clear();
}

QStringList LogCapture::messages(QtMsgType type) const
{
    QMutexLocker lock(&mutex);
    QStringList result;
    for (const auto &entry : captured) {
        if (entry.first == type)
            result.append(entry.second);
    }
    return result;
}

bool LogCapture::contains(QtMsgType type, const QString &fragment) const
{
    const QStringList list = messages(type);
    return std::any_of(list.cbegin(), list.cend(), [&](const QString &m) { return m.contains(fragment); });
}

} // namespace DatabaseTest
