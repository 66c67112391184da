#pragma once
// Stand-in until the peripheral devices land: no start clock is connected, so
// neither signal is ever emitted.

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TavixDevice : public QObject
{
    Q_OBJECT
public:
    explicit TavixDevice(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void someError(QString err);
    void someMessage(QString msg);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
