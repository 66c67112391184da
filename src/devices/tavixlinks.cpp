/*
 * Answers the start clock's questions about its links, and sends its bytes, by walking from the
 * global application pointer to the object concerned on every call. Nothing is cached, so a race
 * opened or closed between two calls is seen by the next. Where a part of the chain is null, the
 * queries give none and the sends do nothing, without telling the caller.
 */
#include "devices/tavixlinks.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "links/serial.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString DEVICE_TYPE = QStringLiteral("TVX");

} // namespace

boost::optional<bool> ApplicationTavixLinks::hardwarePresent() const
{
    const QSharedPointer<Application> application = applicationPointer;
    const SystemHw *hardware = application ? application->systemHw() : nullptr;
    if (!hardware)
        return boost::none;
    return hardware->isHardwarePresent();
}

boost::optional<bool> ApplicationTavixLinks::boardSelectsClock() const
{
    const QSharedPointer<Application> application = applicationPointer;
    const QSharedPointer<RunningRace> race = application ? application->getRunningRace() : nullptr;
    // Loaded once into a local, so that the null test and the use see the same pointer even if the
    // race changes its board in between.
    const RunningDisplayboard *board = race ? race->displayboard.load() : nullptr;
    if (!board)
        return boost::none;
    return bool(board->tavixSelected);
}

void ApplicationTavixLinks::sendToBluetooth(const QByteArray &bytes, const QString &address)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (Serial *serial = application ? application->serial() : nullptr)
        serial->sendToBTDevice(bytes, DEVICE_TYPE, address);
}

void ApplicationTavixLinks::sendToBoard(const QByteArray &bytes)
{
    const QSharedPointer<Application> application = applicationPointer;
    const QSharedPointer<RunningRace> race = application ? application->getRunningRace() : nullptr;
    if (RunningDisplayboard *board = race ? race->displayboard.load() : nullptr) {
        // A copy that sendData may change; the caller's bytes stay as they are.
        QByteArray frame = bytes;
        board->device().sendData(frame, 0, nullptr, true);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
