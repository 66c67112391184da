#pragma once
// What the serial link hands to the Bluetooth devices (BTDevices), which are
// built above the links: a device's reply line read from the Bluetooth port,
// and the bib the devices show. The Bluetooth folder installs the
// implementation when the library loads; without one no line is taken and
// no bib is sent.
//
// Thread rules: the caller's thread (the serial reader's, or a program
// worker's for the bib); the devices guard their own state.

#include "app/installedpart.h"

#include <QByteArray>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDevices;

class SerialBluetooth : public InstalledPart<SerialBluetooth>
{
public:
    virtual ~SerialBluetooth() = default;

    // Whether the devices took line as one of their replies.
    virtual bool takeDeviceLine(BTDevices &devices, const QByteArray &line) const
    {
        Q_UNUSED(devices) Q_UNUSED(line)
        return false;
    }
    virtual void sendSetBibNumber(BTDevices &devices, uint bibNumber) const
    {
        Q_UNUSED(devices) Q_UNUSED(bibNumber)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
