#pragma once
// What the boards need to know of the race's program, asked by the program
// type code they draw for (see ProgramAnswers). Each program answers in its
// own folder; a type with nothing installed (no program) answers the
// defaults below.

#include "race/programanswers.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardProgram : public ProgramAnswers<BoardProgram>
{
public:
    virtual ~BoardProgram() = default;

    // Two tracks raced side by side: a running time and a runner per track.
    virtual bool racesTwoTracks() const { return false; }
    // The head-to-head pair's tracks are told apart by the laps left.
    virtual bool decidesTrackByLaps() const { return false; }
    // Runs without a start carry the earlier runs' times into the total.
    virtual bool carriesTimesWithoutStart() const { return false; }
    // Swimmers in the lanes of a heat: the boards show lanes where others
    // show bibs, and a heat's ranking is its own.
    virtual bool showsLanes() const { return false; }
    // Results carry penalties beside the time (a rider and the horse).
    virtual bool showsPenalties() const { return false; }
    // The stopwatch counts from its own start and keeps the channel shown.
    virtual bool runsStopwatch() const { return false; }
    // Times come from a partner PC in whole seconds, with no events here.
    virtual bool takesPartnerTimes() const { return false; }
    // Athletes start from the starting list, one by one or in groups, and
    // pass the intermediates of their run.
    virtual bool startsFromList() const { return false; }
    // Athletes start in groups.
    virtual bool startsInGroups() const { return false; }
    // Training laps: the two-time lines carry the training letter.
    virtual bool trains() const { return false; }
    // The board's running time stays once the runner is no longer running:
    // the program stops it itself.
    virtual bool keepsTimeAfterFinish() const { return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
