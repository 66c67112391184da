#pragma once
// What the models need to know of the race's program, asked by the program
// type code (see ProgramAnswers): the event and ranking models work for the
// race's type while its program is being made or replaced, and on races with
// no program. Each program answers in its own folder; a type with nothing
// installed answers the defaults below.

#include "race/programanswers.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ModelProgram : public ProgramAnswers<ModelProgram>
{
public:
    virtual ~ModelProgram() = default;

    // Athletes start from the starting list, one by one or in groups: lap
    // rankings, a result shown again after an edit, events without a bib
    // left out of the partners' lists.
    virtual bool startsFromList() const { return false; }
    // Athletes start one by one (not in groups).
    virtual bool startsOneByOne() const { return false; }
    // Athletes start in groups: a group's start is the finish line's event
    // and lap times are taken per group.
    virtual bool startsInGroups() const { return false; }
    // The stopwatch: its own events, copies on edit, splits and the bib in
    // Aux2.
    virtual bool runsStopwatch() const { return false; }
    // Two tracks raced side by side: the pair's own bib, phase brackets and
    // the out-of-race time added to the total.
    virtual bool racesTwoTracks() const { return false; }
    // Passages out of the race still count in a group's lookups.
    virtual bool countsOutOfRacePassages() const { return false; }
    // Each heat is a race of its own in lanes: no earlier runs' base time,
    // ranked and printed per heat, manual touches kept apart.
    virtual bool racesHeats() const { return false; }
    // Times come from a partner PC: events may carry no bib, no run is asked,
    // no recovery copy, and the partner ranks.
    virtual bool takesPartnerTimes() const { return false; }
    // Events marked absent or out stay in the round's lookups, and a time
    // corrected by hand keeps those marks.
    virtual bool keepsMarkedEvents() const { return false; }
    // A round's second phase is numbered from the round's run plus 99.
    virtual bool runsInPhases() const { return false; }
    // Penalties are judged: tables and concourse types, a time limit, the
    // judges' serial records, the correction taken from the start.
    virtual bool judgesPenalties() const { return false; }
    // The program keeps the order of its rounds or heats and ranks them
    // itself: the models neither rank an event as it is handled nor ask its
    // run and bib in a time correction.
    virtual bool ordersItsOwnRuns() const { return false; }
    // An event's aux ticks are an offset taken off a time difference.
    virtual bool subtractsAuxTimes() const { return false; }
    // A change to an event with the aux bit still reaches the outputs.
    virtual bool announcesAuxEvents() const { return false; }
    // Flags whose events change without a flags notice (the program tells
    // of them itself); none by default.
    virtual qint64 quietFlags() const { return 0; }
    // A judge's event on the run marks its row, and the start's information
    // shows in the results.
    virtual bool trainsWithJudge() const { return false; }
    // Speeds per sector: a finish without laps measures from the start, and
    // a sector's length is the next channel's.
    virtual bool measuresSectorSpeeds() const { return false; }
    // The list of who starts next holds the not-started of every run, not
    // the current run's only.
    virtual bool listsEveryRunsNotStarted() const { return false; }
    // The race keeps a next-to list: who comes to the line after a start.
    virtual bool keepsNextToList() const { return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
