// The Bluetooth devices as the serial link reaches them
// (links/serialbluetooth.h), installed when the library loads.

#include "bluetooth/btdevices.h"
#include "links/serialbluetooth.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class SerialBluetoothAnswers final : public SerialBluetooth
{
public:
    bool takeDeviceLine(BTDevices &devices, const QByteArray &line) const override { return devices.parseData(line); }

    void sendSetBibNumber(BTDevices &devices, uint bibNumber) const override { devices.sendSetBibNumber(bibNumber); }
};

SerialBluetoothAnswers answers;
const SerialBluetooth *const previousAnswers = SerialBluetooth::install(&answers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
