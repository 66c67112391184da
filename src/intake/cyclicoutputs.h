#pragma once
// The outputs' own periodic work that the service worker's pass runs, in
// this order: the weather station; then, while a race is open, the running
// displayboard's requested athlete before the automatic start, and the
// board's service and the modem's step after it. Implemented above those
// outputs and installed when the library loads; without one there is none.
//
// Thread rules: called on the service worker's thread, which is the one
// these services run on.

#include "app/installedpart.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Application;
class RunningRace;

class CyclicOutputs : public InstalledPart<CyclicOutputs>
{
public:
    virtual ~CyclicOutputs() = default;

    virtual void serviceStation(Application &application) { Q_UNUSED(application) }
    virtual void beforeAutomaticStart(RunningRace &race) { Q_UNUSED(race) }
    virtual void afterAutomaticStart(RunningRace &race) { Q_UNUSED(race) }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
