#pragma once
// Vocabulary of the GPS synchronisation; built like Vek3Enum, registered for
// QML as "GPSEnum". The Bluetooth devices number the two modes the other way
// round: never pass values between the two unconverted.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class GPSEnum : public QObject
{
    Q_OBJECT
public:
    explicit GPSEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum GPSSyncMode {
        GPS_SYNC_NONE = 0,
        GPS_SYNC_ONE_TIME = 1,
        GPS_SYNC_CONTINUOUS = 2
    };
    Q_ENUM(GPSSyncMode)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
