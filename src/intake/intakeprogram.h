#pragma once
// What the intake needs to know of the race's program to route an input
// and keep the running times, asked by the program type code (see
// ProgramAnswers). Each program answers in its own folder; a type with
// nothing installed (no program) answers the defaults below.

#include "race/programanswers.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class IntakeProgram : public ProgramAnswers<IntakeProgram>
{
public:
    virtual ~IntakeProgram() = default;

    // The stop and lap lines each take inputs from a locked buffer of their
    // own.
    virtual bool locksBufferPerLine() const { return false; }
    // Two tracks raced side by side: false starts are the red and blue
    // track's, and each track keeps its own running time.
    virtual bool racesTwoTracks() const { return false; }
    // The pair's tracks are told apart by the laps left: the running times
    // follow the lane rule rather than restarting per lane.
    virtual bool decidesTrackByLaps() const { return false; }
    // Lanes 3 and 4 have false starts of their own.
    virtual bool falseStartsOnLanes() const { return false; }
    // Every touch shows on the status line, not only the lines' edges.
    virtual bool showsEveryTouchOnStatusLine() const { return false; }
    // Stops and laps leave the running times to the program.
    virtual bool leavesRunningTimesToProgram() const { return false; }
    // Stops and laps leave the board's running time as it is.
    virtual bool leavesBoardRunningTime() const { return false; }
    // A numbered stop or lap, and an intermediate above the second, leaves
    // the running time as it is.
    virtual bool numberedPassagesKeepRunningTime() const { return false; }
    // Runs above 99 are the second phase of run - 99: the athlete on course
    // in one is in the ranked run's time to beat.
    virtual bool runsInPhases() const { return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
