#pragma once
// Vocabulary of the serial link and its ports; built like Vek3Enum,
// registered for QML as "SerialEnum".

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialEnum : public QObject
{
    Q_OBJECT
public:
    explicit SerialEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum SerialTickType {
        SER_TICK_DISABLED = 0,
        SER_TICK_SEC = 1,
        SER_TICK_DEC = 2
    };
    Q_ENUM(SerialTickType)

    enum ProtocolType {
        TESSARO_PROTOCOL = 0,
        TESSARO_VEK2_PROTOCOL = 1,
        ALGE_PROTOCOL = 2,
        RADIO_MODEM_PROTOCOL = 3,
        FINISHLYNX_PROTOCOL = 4,
        ALGE_TIMY_PROTOCOL = 5,
        ALGE_8001_PROTOCOL = 6,
        MAX_PROTOCOL_TYPE = 7
    };
    Q_ENUM(ProtocolType)

    // The value is the bit rate in baud.
    enum SerialSpeedType {
        SER_SPEED_1200 = 1200,
        SER_SPEED_2400 = 2400,
        SER_SPEED_4800 = 4800,
        SER_SPEED_9600 = 9600,
        SER_SPEED_19200 = 19200,
        SER_SPEED_38400 = 38400,
        SER_SPEED_57600 = 57600,
        SER_SPEED_115200 = 115200
    };
    Q_ENUM(SerialSpeedType)

    enum SerialDataType {
        STANDARD_DATA_TYPE = 0,
        RADIO_IN = 1,
        MODEM_OUT = 2
    };
    Q_ENUM(SerialDataType)

    enum SerialType {
        SER_PCA = 1,
        SER_PCB = 2,
        SER_USB = 3,
        SERVER_TCP = 4,
        BLUETOOTH = 5,
        MAX_SERIAL_TYPE = 6,
        SER_VIRTUAL = 7,
        MODEM = 8,
        SER_ALL = 9,
        SER_NONE = 10
    };
    Q_ENUM(SerialType)

    // Bit set of output channels; port n (1..5) has bit 2^(n-1). ALL is the
    // five port bits only, not the link, tab or modem.
    enum SerialChannelType {
        SERIAL_CHANNEL_NONE = 0,
        SERIAL_CHANNEL_PCA = 1,
        SERIAL_CHANNEL_PCB = 2,
        SERIAL_CHANNEL_USB = 4,
        SERIAL_CHANNEL_SERVER_TCP = 8,
        SERIAL_CHANNEL_BLUETOOTH = 16,
        SERIAL_CHANNEL_ALL = 31,
        SERIAL_CHANNEL_VEK2NET = 32,
        SERIAL_CHANNEL_TAB = 64,
        SERIAL_CHANNEL_MODEM = 128
    };
    Q_ENUM(SerialChannelType)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
