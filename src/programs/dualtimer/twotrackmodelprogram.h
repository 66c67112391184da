#pragma once
// What the models ask of the two-track programs (parallel slalom and the
// dual timer).

#include "models/modelprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TwoTrackModelProgram : public ModelProgram
{
public:
    bool racesTwoTracks() const override { return true; }
    bool countsOutOfRacePassages() const override { return true; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
