#pragma once
// What the start light and the start clock need to know of the race's
// program to judge and store starts, asked by the program type code (see
// ProgramAnswers). Each program answers in its own folder; a type with
// nothing installed (no program) answers the defaults below.

#include "race/programanswers.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class StartProgram : public ProgramAnswers<StartProgram>
{
public:
    virtual ~StartProgram() = default;

    // Event flags that leave an event out of the search for a start.
    virtual qint64 startSearchExcluded() const;
    // Athletes start from the starting list by bib: a start is judged and
    // stored for its bib in the bib's own run, and a generated start
    // without a run is left out.
    virtual bool startsFromList() const { return false; }
    // A generated start counts as already taken only in the program's start
    // mode.
    virtual bool generatesOnlyInStartMode() const { return false; }
    // The end of a start sequence wakes the online worker when the program
    // starts the athletes that are due.
    virtual bool wakesWorkerForDueStarts() const { return false; }
    // Every lane's input is a start the light judges.
    virtual bool judgesLaneStarts() const { return false; }
    // Two tracks raced side by side: a delay is printed with its track.
    virtual bool racesTwoTracks() const { return false; }
    // A false start prints the bib and the name of its track.
    virtual bool printsFalseStartBib() const { return false; }
    // The printed line of a false start (a printf format with the track's
    // name); none by default.
    virtual const char *falseStartLine() const { return nullptr; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
