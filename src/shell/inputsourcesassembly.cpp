// Where the intake's inputs come from: the Application's timing unit and
// Bluetooth devices, and the race's PC-to-PC link. Installed when the
// library loads.

#include "app/application.h"
#include "bluetooth/btdevices.h"
#include "devices/systemhw.h"
#include "intake/inputsources.h"
#include "links/veknet.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class InputSourcesAssembly final : public InputSources
{
public:
    LineHoldoffs lineHoldoffs(const Application &application) const override
    {
        LineHoldoffs holdoffs;
        if (const SystemHw *hardware = application.systemHw()) {
            holdoffs.start = hardware->lineStatusStartHoldoff();
            holdoffs.lap = hardware->lineStatusLapHoldoff();
            holdoffs.stop = hardware->lineStatusStopHoldoff();
            holdoffs.aux = hardware->lineStatusAuxHoldoff();
        }
        return holdoffs;
    }

    bool isAltPressed(const Application &application) const override
    {
        const SystemHw *hardware = application.systemHw();
        return hardware && hardware->isAltPressed();
    }

    boost::optional<QString> deviceDisplayName(const Application &application,
                                               const QString &deviceName) const override
    {
        if (const BTDevices *devices = application.btDevices())
            return devices->getDisplayName(deviceName);
        return boost::none;
    }

    bool isTimedByLink(const RunningRace &race, int logicalChannel) const override
    {
        const VekNet *net = race.net;
        return net && net->isActive() && net->channelMap.value(logicalChannel, false);
    }
};

InputSourcesAssembly sources;
const InputSources *const previousSources = InputSources::install(&sources);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
