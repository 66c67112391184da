#pragma once
// Carries short notices (text, how long in ms, colour "#rrggbb") from any
// thread to the info bar of the main window. Nobody waits for an answer: a
// worker's emit reaches QML as a queued call.

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class InfoBarMessage : public QObject
{
    Q_OBJECT
public:
    explicit InfoBarMessage(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void showInfoMessage(QString message, int time, QString color);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
