#pragma once
// The catalogue of the 327 board layouts. Each layout id keeps its layout
// for ever, because board rows and presets store the id. The catalogue is
// one descriptor per id (family, kind, board elements, name, program types
// and how the layout is built); catalogueLayout makes the layout function of
// an id from it. The descriptor answers the catalogue's questions (family,
// element count, name, kind, program types, tag) in group 0; every other
// code goes to what the id is built from: a static renderer, the LED twin of
// another id, or nothing yet.
//
// Thread rules: any thread; a question only reads the open race.

#include "boards/cyclicdisplayboard.h"
#include "boards/displayboardlayout.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class AvailableDisplayboards : public CyclicDisplayboard
{
public:
    static constexpr int LAYOUT_COUNT = 327;
    // Asked by the running-time refreshes to tell the penalty layouts apart.
    static constexpr int QUERY_TAG = 47;

    AvailableDisplayboards(RunningRace *race, QObject *parent);

    // The layout function of an id; an empty function outside 0 to 326.
    DisplayboardLayoutFunction catalogueLayout(int layoutId);
    // Ids 95 and 132: no answer, nothing drawn.
    static QVariant emptyLayout(const DisplayboardCommand &command, uint boardIndex);

    // The track letters filled into the two-track names.
    static QChar trackLetter(int track);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
