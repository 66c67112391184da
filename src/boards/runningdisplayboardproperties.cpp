// RunningDisplayboard: the property writes that reach the boards or the
// serial link, and the LED boards' automatic configuration.

#include "boards/runningdisplayboard.h"

#include "app/programpause.h"
#include "links/serial.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The boards' serial speed is that of serial line 2.
constexpr int BOARD_SERIAL_LINE = SerialEnum::SER_PCB;
constexpr unsigned long AUTO_CONFIG_START_WAIT_MS = 100;
constexpr unsigned long AUTO_CONFIG_PARAMS_WAIT_MS = 500;

} // namespace

SerialEnum::SerialSpeedType RunningDisplayboard::readSerialSpeed() const
{
    const Serial *serial = serialLink();
    return serial ? serial->getSerialSpeed(BOARD_SERIAL_LINE) : SerialEnum::SerialSpeedType(0);
}

void RunningDisplayboard::writeSerialSpeed(SerialEnum::SerialSpeedType value)
{
    Serial *serial = serialLink();
    if (serial && readSerialSpeed() != value)
        serial->setSerialSpeed(BOARD_SERIAL_LINE, value);
}

void RunningDisplayboard::writeSpotOnOff(bool value)
{
    if (spotOnOff.exchange(value) == value)
        return;
    const char frame[] = {DeviceDisplayboard::ESC, ' ', 'P', '0', value ? '1' : '0', '\0'};
    device().sendRawFrame(frame);
    emit spotOnOffChanged();
}

void RunningDisplayboard::autoConfig()
{
    device().sendAutoConfigMode(0);
    ProgramPause::pause(AUTO_CONFIG_START_WAIT_MS);
    device().sendAutoConfigSpeed();
    ProgramPause::pause(AUTO_CONFIG_PARAMS_WAIT_MS);
}

void RunningDisplayboard::applySerialSpeedForFamily(const QString &family)
{
    if (family == QLatin1String("ALGE"))
        writeSerialSpeed(SerialEnum::SER_SPEED_2400);
    else if (family == QLatin1String("OSM6"))
        writeSerialSpeed(SerialEnum::SER_SPEED_9600);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
