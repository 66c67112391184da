// How the bands that show both tracks side by side clear.

#include "boards/availabledisplayboards.h"
#include "boards/twotrackprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

void endBothTracks(AvailableDisplayboards &board)
{
    board.clearPages(1);
    board.clearPages(0);
}

} // namespace

// True means the command is used up: the layouts return at once and keep no cases of their own for
// these codes. False leaves it to their switch.
bool AvailableDisplayboards::clearTwoTrackBand(const DisplayboardCommand &command,
                                               const std::function<void()> &clearTrack)
{
    switch (command.code) {
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        endBothTracks(*this);
        clearTrack();
        return true;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // The pages end only once the other track has stopped, but the caller's own half is
        // cleared either way.
        if (TwoTrack::otherTrackStopped(command))
            endBothTracks(*this);
        clearTrack();
        return true;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // A stop ends pages at most; the drawn time stays, as clearTrack is not called.
        if (TwoTrack::otherTrackStopped(command))
            endBothTracks(*this);
        return true;
    case DisplayboardCommand::CLEAR_TRACKS:
        endBothTracks(*this);
        return true;
    default:
        return false;
    }
}

// Answer 0 drops the pages and the group's half. Answer 1, or a group now at SHOW_TIME, clears the
// whole row unless eventsWaiting limits it to the half.
void AvailableDisplayboards::clearTwoTrackRunning(const DisplayboardCommand &command, int answer, bool eventsWaiting,
                                                  const std::function<void()> &clearTrack,
                                                  const std::function<void(bool)> &clearRunning)
{
    if (answer == 0) {
        endBothTracks(*this);
        clearTrack();
    } else if (answer == 1 || currentCommandCode(command.group) == DisplayboardCommand::SHOW_TIME) {
        clearRunning(!eventsWaiting);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
