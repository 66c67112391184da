#pragma once
// The desktop build has no Bluetooth link: no Bluetooth device is ever connected.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDevices : public QObject
{
    Q_OBJECT
public:
    explicit BTDevices(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
