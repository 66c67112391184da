#pragma once
// Stand-in until the Bluetooth link lands: no Bluetooth device is connected.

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
