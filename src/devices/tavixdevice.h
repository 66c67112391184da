#pragma once
// The desktop build has no start clock: none is ever connected, so neither
// signal is ever emitted.

#include <QJsonArray>
#include <QObject>
#include <QString>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TavixDevice : public QObject
{
    Q_OBJECT
public:
    explicit TavixDevice(QObject *parent = nullptr) : QObject(parent) {}

    // The start clock's messages: none is connected, so each is only
    // counted.
    void convertJSonArray(const QString &section, const QJsonArray &data) { ++received; Q_UNUSED(section) Q_UNUSED(data) }
    void onCommandAck(const QString &id, const QString &section, const QJsonArray &data)
    {
        ++received;
        Q_UNUSED(id) Q_UNUSED(section) Q_UNUSED(data)
    }
    void onCommandError(const QString &section, const QJsonArray &data) { ++received; Q_UNUSED(section) Q_UNUSED(data) }
    std::atomic<int> received{0};

signals:
    void someError(QString err);
    void someMessage(QString msg);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
