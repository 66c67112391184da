#pragma once
// What the running-time pages share: the gates that keep a page quiet, the
// running time of a board, and the two tracks of the two-lane programs.

#include <QtGlobal>

#include <boost/optional.hpp>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AvailableDisplayboards;

namespace RunningTimePage {

enum Gate : uint {
    FLAG_1 = 1,
    FLAG_2 = 2,
    // Skip while software timer 0, 10 or 11 counts.
    TIMER_0 = 4,
    TIMER_10 = 8,
    TIMER_11 = 16,
    // Timer 0 only for the two-lane programs.
    TIMER_0_TWO_LANE = 32,
    // Skip while the swimming program shows its arrival and the board stops
    // after the first arrival.
    SWIM_ARRIVAL = 64,
    // The first flag for a board of group 0, the second for group 1.
    GROUP_FLAG = 128,
    // Only the board right after the ranked swimmers of the heat.
    FIRST_FREE_ROW = 256,
};

bool gateOpen(AvailableDisplayboards &board, uint boardIndex, uint gate);

// The running time of a board as currentRunningTime gives it.
struct Time
{
    qint64 time = 0;
    qint64 extra = 0;
    int kind = 0;
    char mark = 0;
    bool running = true;
    bool onlySeconds = false;
};
Time timeOf(AvailableDisplayboards &board, uint boardIndex);

// The time of each of the two tracks since its start, present while the
// track's gate holds (red: first, blue: second).
std::array<boost::optional<qint64>, 2> trackTimes(AvailableDisplayboards &board, uint boardIndex,
                                                   const std::array<uint, 2> &gates);

// The time as the graphic pages draw it, at (x, y) of the board's line.
void drawGraphicTime(AvailableDisplayboards &board, uint boardIndex, const Time &t, uint x, uint y, uint font,
                     int width);

// Whether the race's precision is hundredths: the three-column pages then
// move one column left.
bool hundredths(const AvailableDisplayboards &board);

} // namespace RunningTimePage
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
