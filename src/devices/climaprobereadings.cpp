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
    boost::optional<QString> readingsJson(const Clima *clima) const override
    {
        if (!clima || !clima->getIsUsingClimaProbe())
            return boost::none;
        return clima->readingsJson();
    }
};

ClimaProbeReadings readings;
const ClimateReadings *const previousReadings = ClimateReadings::install(&readings);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
