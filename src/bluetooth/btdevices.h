#pragma once
// No Bluetooth device is connected in this build: a command to the devices
// goes nowhere.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDevices : public QObject
{
    Q_OBJECT
public:
    explicit BTDevices(QObject *parent = nullptr) : QObject(parent) {}

    // The next bib for the devices.
    void sendSetBibNumber(uint bibNumber) { Q_UNUSED(bibNumber) }
    // A device's reply line; no device is connected, so none is accepted.
    bool parseData(const QByteArray &line) { Q_UNUSED(line) return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
