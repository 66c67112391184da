#pragma once
// What the serial link needs to know of the race's program to write its
// records, answer a partner's queries and take its uploads, asked by the
// program type code (see ProgramAnswers). Each program answers in its own
// folder; a type with nothing installed (no program) answers the defaults
// below.

#include "race/programanswers.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialProgram : public ProgramAnswers<SerialProgram>
{
public:
    virtual ~SerialProgram() = default;

    // The program's letter in the status record; 0: the type code's digit.
    virtual char programLetter() const { return 0; }

    // Event flags that end an event's computed times (no run, total, lap or
    // speed record for it).
    virtual qint64 computedTimesExcluded() const;
    // Event flags that leave a passage out of a whole run's resend.
    virtual qint64 wholeRunExcluded() const;
    // Event flags that leave an event out of the offline download of times,
    // and of the download of marked events (NP, NA, SQ).
    virtual qint64 offlineExcluded() const;
    virtual qint64 markedExcluded() const;
    // Event flags added to those left out of a download of computed times,
    // and of the search for a running time's stop.
    virtual qint64 timesDownloadExcluded() const { return 0; }
    virtual qint64 runningStopExcluded() const { return 0; }
    // Event flags of which a download of computed times takes any, besides
    // the lap, stop, speed and forerunner bits.
    virtual qint64 timesDownloadTaken() const { return 0; }
    // Event flags whose events no partner gets, neither sent nor queried.
    virtual qint64 neverSentFlags() const { return 0; }
    // Event flags left out of the times computed for a record.
    virtual qint64 timesLeaveOut() const { return 0; }

    // The record's bib is 0 unless the program says it sends bibs.
    virtual bool sendsBibsOnlyWhenTold() const { return false; }
    // The record counter is the event's row in the list, or the event's own
    // record number.
    virtual bool numbersRecordsByRow() const { return false; }
    virtual bool numbersRecordsByOwnNumber() const { return false; }
    // An event goes out with its own time, rounded, as its run time, and
    // with no computed times.
    virtual bool sendsOwnTimeAsRunTime() const { return false; }
    // The group field carries the athlete's lane, filled in by the record
    // writer.
    virtual bool groupFieldIsLane() const { return false; }
    // Two tracks raced side by side: the channel code is the physical
    // channel's number, and result lines carry the track (and are written
    // without a time too).
    virtual bool namesTrack() const { return false; }
    // Result lines go out only when forced.
    virtual bool sendsResultLinesOnlyForced() const { return false; }
    // The total time is sent on a partner's query.
    virtual bool sendsTotalTimes() const { return true; }

    // Run times are the penalty figures' (points counted as time), a
    // marked-out run has no figures, and a timed event also goes out as its
    // time from its start's second clock ('U').
    virtual bool timesFromFigures() const { return false; }
    // A skipped or not-present event downloads with its own letter ('S', 'P').
    virtual bool lettersSkipsAndNoShows() const { return true; }

    // A partner's query for group events ('e') is answered.
    virtual bool answersGroupQueries() const { return false; }
    // A partner's event query takes events of any group.
    virtual bool queriesIgnoreGroups() const { return false; }
    // A partner's query passes over the events of lanes without a swimmer.
    virtual bool queriesPassEmptyLanes() const { return false; }

    // Starting lists come from a partner by heat and lane (their own upload
    // format), with no groups and no clearing of a run's list; a list
    // uploaded leaves the starting lists' own views alone.
    virtual bool uploadsHeats() const { return false; }
    // An uploaded list is the start line's to take up at once.
    virtual bool startsFromList() const { return false; }
    // A handheld's bib goes to the program as the next to start.
    virtual bool takesHandheldBibs() const { return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
