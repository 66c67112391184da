// How a graphic layout's band of one board index ends.

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace AthleteGraphic {

// The band's area is blanked in the given colour. With markFirst only the first of the three row
// names is invalidated.
void clearBand(AvailableDisplayboards &board, int boardType, uint boardIndex, uint width, uint colour,
               bool markFirst)
{
    // The pages end before the rectangle is blanked, so a cyclic refresh cannot write into the
    // emptied band.
    board.clearPages(0);
    // Bands are 24 units high and stacked: index 2 covers 48 to 71.
    board.device().clearRectInTextUnits(boardType, 0, 24 * boardIndex, width, 24, colour);
    if (markFirst)
        board.invalidateRowNames(int(boardIndex), true, false, false);
}

// True means the command is dealt with; on false nothing was touched and the caller goes on.
bool endBandCommand(AvailableDisplayboards &board, int code, int boardType, uint boardIndex, uint width,
                    bool markFirst)
{
    switch (code) {
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearBand(board, boardType, boardIndex, width, 0, markFirst);
        return true;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // A stop leaves the last drawn content standing.
        board.clearPages(0);
        return true;
    default:
        return false;
    }
}

} // namespace AthleteGraphic
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
