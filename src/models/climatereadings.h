#pragma once
// The weather a stop event keeps: the climate probe's averages, merged into
// the event's Extra by the devices built above the models. The devices
// install the implementation when the library loads; without one (a test of
// the models alone) events keep their Extra as it is.
//
// Thread rules: the caller's thread; the implementation guards its own state.

#include "app/installedpart.h"
#include "entities/entityptr.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class Clima;

class ClimateReadings : public InstalledPart<ClimateReadings>
{
public:
    virtual ~ClimateReadings() = default;

    // Before a new event is written: while clima has a probe in use, a
    // stop event receives its averages.
    virtual void addClimaToEvent(const Clima *clima, const Entities::EntityPtr<Entities::Event> &event) const
    {
        Q_UNUSED(clima)
        Q_UNUSED(event)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
