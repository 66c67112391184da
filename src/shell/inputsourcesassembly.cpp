// Where the intake's inputs come from: the Application's timing unit and
// Bluetooth devices, and the race's PC-to-PC link. Installed when the
// library loads.

#include "app/application.h"
#include "devices/systemhw.h"
#include "intake/inputsources.h"
#include "links/veknet.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The object holds no data. Each answer is read from the application or race passed in at that
// moment, and missing hardware or a missing link gives a plain default answer.
class InputSourcesAssembly final : public InputSources
{
public:
    LineHoldoffs lineHoldoffs(const Application &application) const override
    {
        LineHoldoffs holdoffs;
        // Without hardware the four holdoffs keep the values that LineHoldoffs starts with.
        if (const SystemHw *hardware = application.systemHw()) {
            holdoffs.start = hardware->getLineStatusStartHoldoff();
            holdoffs.lap = hardware->getLineStatusLapHoldoff();
            holdoffs.stop = hardware->getLineStatusStopHoldoff();
            holdoffs.aux = hardware->getLineStatusAuxHoldoff();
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
        // The lookup is a static function of SystemHw, so it works without a hardware object.
        Q_UNUSED(application)
        return SystemHw::deviceDisplayName(deviceName);
    }

    bool isTimedByLink(const RunningRace &race, int logicalChannel) const override
    {
        // The link may be null or inactive, and both count as not timed by it. A channel that is
        // absent from the map counts as false too.
        return race.lookAtNet([logicalChannel](const VekNet *net) {
            return net && net->isActive() && net->channelMap.value(logicalChannel, false);
        });
    }
};

InputSourcesAssembly sources;
// Sources is defined above this line, so it is constructed before its address is installed.
const InputSources *const previousSources = InputSources::install(&sources);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
