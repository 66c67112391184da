#pragma once
// What the boards ask of the two-track programs (parallel slalom and the
// dual timer): a runner and a running time per track.

#include "boards/boardprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TwoTrackBoardProgram : public BoardProgram
{
public:
    bool racesTwoTracks() const override { return true; }
    bool keepsTimeAfterFinish() const override { return true; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
