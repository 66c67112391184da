#pragma once
// Vocabulary of the GPS settings of the Bluetooth devices, registered for QML
// as "BTDevicesEnum". The modes are numbered as the devices number them,
// which is not GPSEnum's order: never pass values between the two
// unconverted.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDevicesEnum : public QObject
{
    Q_OBJECT
public:
    explicit BTDevicesEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum BTDevicesGPSSyncMode {
        GPS_SYNC_NONE = 0,
        GPS_SYNC_CONTINUOUS = 1,
        GPS_SYNC_ONE_TIME = 2,
        GPS_SYNC_OFF = 3
    };
    Q_ENUM(BTDevicesGPSSyncMode)

    enum BTDevicesGPSSyncStatus {
        GPS_SYNC_STATUS_READY = 0,
        GPS_SYNC_STATUS_WAIT_FOR_SYNC = 1,
        GPS_SYNC_STATUS_SYNCHED = 2,
        GPS_SYNC_STATUS_SYNC_OUT_OF_RANGE = 3
    };
    Q_ENUM(BTDevicesGPSSyncStatus)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
