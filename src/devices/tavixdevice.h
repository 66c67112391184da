#pragma once
// The desktop build has no start clock: none is ever connected, so neither
// signal is ever emitted.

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
