#pragma once
// What the dual timer's loop makes of one taken impulse: a start for both
// sides of the track view, or a passage on the line of the down side (the
// Stop buffer) or of the up side (the Lap buffer, logical channel 2), which
// before the race's last lap counts as a lap.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct DualEventKind
{
    enum Kind { START = 0, STOP_DOWN = 1, LAP_DOWN = 2, STOP_UP = 4, LAP_UP = 5 };
};

// What a passage is, from the next lap the events model gives its bib.
enum class PassageCount { Arrival, Lap, Unusable };

inline PassageCount passageCount(uint nextLap, uint lapToBeStop)
{
    // Above 0xF003 the answer is none of the events model's.
    if (nextLap >= 0xF004)
        return PassageCount::Unusable;
    // 0x7800 up to 0xF003: past the last lap number, not running, no bib or run.
    if (nextLap < 0x7800 && nextLap != lapToBeStop)
        return PassageCount::Lap;
    return PassageCount::Arrival;
}

// A lap's logical channel until the lap handling turns it back into the lap.
inline qint64 lapChannel(uint lap)
{
    return 2 * qint64(lap) + 1;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
