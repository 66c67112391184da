#pragma once
// The weather a stop event keeps: the climate probe's readings, reached
// through the devices built above the models. The devices install the
// implementation when the library loads; without one (a test of the models
// alone) there are no readings.
//
// Thread rules: the caller's thread, as the probe's own readers.

#include "app/installedpart.h"

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Clima;

class ClimateReadings : public InstalledPart<ClimateReadings>
{
public:
    virtual ~ClimateReadings() = default;


    // The readings of clima as JSON; none without a probe in use.
    virtual boost::optional<QString> readingsJson(const Clima *clima) const
    {
        Q_UNUSED(clima)
        return boost::none;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
