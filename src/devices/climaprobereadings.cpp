// The climate probe behind the readings a stop event keeps
// (models/climatereadings.h), installed when the library loads.

#include "devices/clima.h"
#include "models/climatereadings.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class ClimaProbeReadings : public ClimateReadings
{
public:
    void addClimaToEvent(const Clima *clima, const Entities::EntityPtr<Entities::Event> &event) const override
    {
        if (clima && clima->getIsUsingClimaProbe())
            clima->addClimaToEvent(event);
    }
};

ClimaProbeReadings readings;
const ClimateReadings *const previousReadings = ClimateReadings::install(&readings);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
