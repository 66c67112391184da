// The outputs' periodic work in the service worker's pass: the
// Application's weather station, the race's running displayboard and modem.
// Installed when the library loads.

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/clima.h"
#include "intake/cyclicoutputs.h"
#include "links/modem.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class CyclicOutputsAssembly final : public CyclicOutputs
{
public:
    void serviceStation(Application &application) override
    {
        if (Clima *clima = application.clima())
            clima->periodicUpdate();
    }

    void beforeAutomaticStart(RunningRace &race) override
    {
        if (RunningDisplayboard *board = race.displayboard)
            board->updateRequestedAthlete();
    }

    void afterAutomaticStart(RunningRace &race) override
    {
        if (RunningDisplayboard *board = race.displayboard)
            board->periodicService();
        if (Modem *modem = race.modem)
            modem->process();
    }
};

CyclicOutputsAssembly outputs;
const CyclicOutputs *const previousOutputs = CyclicOutputs::install(&outputs);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
