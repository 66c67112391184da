#pragma once
// One change of the race's events as the outputs hear of it once the race
// file holds it: what became of which event, and why. Each output derives
// its own record from the reason (the serial letter, the printer's line), so
// that knowledge stays in the output's own folder.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct Result;

struct EventNotice
{
    enum class Kind { Stored, Changed, Annulled, Skipped, Deleted };

    enum class Reason {
        // The operator annulled a counting event, or an edit annulled the
        // former self of the event it changes.
        Annulled,
        // The change left the event skipped.
        Skipped,
        // A changed event takes the place of its former counting self.
        Substitute,
        // The event took the bib another event held (the question on a bib
        // held twice); the bib's whole run follows.
        TookOverBib,
        // event and other exchanged their bibs; both runs follow.
        BibsExchanged,
        // The change made an event that did not count count again.
        Reinstated,
        // The operator corrected the event's time of day in the list.
        TimeCorrected,
        // The event leaves its run: its line there is struck before the
        // change.
        LeavesRun,
        // The event now counts under its new run or number.
        MovedToRunOrNumber,
        // The operator typed a new time for the event.
        TimeTyped,
        // The operator typed a time that made a new event.
        TimeTypedNew,
        // A PC-online race hears of a changed event as of a correction.
        ChangedOnline,
        // The run's start gives way to another one.
        RunStartReplaced,
        // A heat's start got another time: it is skipped, not started or
        // corrected as its flags say.
        StartTimeChanged,
        // A heat's start moved or got another time: the start once more.
        HeatStartChanged,
        // A passage's net time changed with its heat's start; the passage
        // itself did not.
        NetTimeChanged,
        // A partner's copy replaced the event: the running time withdraws the
        // old one.
        RemoteWithdrawn,
        // A partner's event was stored or took the place of ours.
        Remote,
        // The real-time ranking changed with the event: result holds the
        // athlete's row as ranked.
        RankingChanged,
        // A corrected result is shown again: the event is its finish, or
        // the passage when the run has none.
        ResultShownAgain,
        // A stored or changed event takes effect. On the links: other is the
        // event they send again (itself or the passage before it), null for
        // none; specialRecord says whether its special record goes out too.
        // Once the ranking and the boards had it, the printer prints its line
        // and the athlete's result.
        Handled,
        HandledPrintout,
        // The operator marked the athlete did not finish (NA_FLAG) or did
        // not start (NP_FLAG): the event holds the mark.
        Marked,
        // Two athletes exchanged their events: what each had is withdrawn,
        // then each moved event counts for the other.
        SwapWithdrawn,
        SwapMoved,
        // The event became a numbered skip.
        SkipNumbered,
        // The operator typed a new skip.
        SkipTyped,
        // The event's lap no longer counts.
        LapSkipped,
        // The event leaves the running time before it is skipped.
        RunningTimeWithdrawn,
        // The event is withdrawn before a change of its number in the aux
        // field.
        Withdrawn,
        // The operator typed a start time; the later events of the run
        // follow it, then the start is shown once more.
        StartTyped,
        FollowsStart,
        StartTypedShown,
        // The athlete's result printed again (resultLine), after a correction
        // or a change of numbers.
        ResultPrinted,
        // The judges' device corrected the time of a start ('u') or added
        // a penalty to it ('p'): the start as it now is.
        JudgesTimeCorrection,
        JudgesPenalty,
        // Flag bits of found events changed in bulk: the links send each
        // with the letter its caller chose.
        FlagsChanged,
    };

    // What the printer adds for the athlete after the event's line.
    enum class ResultLine {
        None,
        // The whole run, with the bib's line above it or without.
        RunResult,
        RunResultWithBib,
        // The time at the finish or at a split.
        FinalTime,
        SplitTime,
    };

    Kind kind = Kind::Changed;
    Entities::EntityPtr<Entities::Event> event;
    Reason reason = Reason::Reinstated;
    qint64 run = 0;
    // The second event of an exchange.
    Entities::EntityPtr<Entities::Event> other;
    // False when the change stays off the printer (the operator asked so,
    // or the race prints no corrections).
    bool printed = true;
    // A typed time moved the event to another day.
    bool dateChanged = false;
    // The athlete's result row, for RankingChanged and resultLine.
    std::shared_ptr<const Result> result;
    // For the event's bib in notice.run.
    ResultLine resultLine = ResultLine::None;
    // The lap whose passage became the finish (a line before the result);
    // -1 for none.
    int lapBecameFinish = -1;
    // Handled: the special record goes out.
    bool specialRecord = false;
    // StartTyped: the program prints the numbered start time with the line.
    bool numberedStart = false;
    // FlagsChanged: the links' letter.
    char letter = 0;
};

// A notice of event whose run is the event's.
inline EventNotice eventNotice(EventNotice::Kind kind, const Entities::EntityPtr<Entities::Event> &event,
                               EventNotice::Reason reason)
{
    EventNotice notice;
    notice.kind = kind;
    notice.event = event;
    notice.reason = reason;
    notice.run = event ? event->getRun() : 0;
    return notice;
}

// A notice of the result of bibNumber's run as of a passage on
// logicalChannel, which no stored event stands for.
inline EventNotice resultNotice(EventNotice::Reason reason, qint64 bibNumber, qint64 run, qint64 logicalChannel)
{
    auto passage = Entities::EntityPtr<Entities::Event>::create();
    passage->setBibNumber(bibNumber);
    passage->setRun(run);
    passage->setLogicalChannel(logicalChannel);
    return eventNotice(EventNotice::Kind::Changed, passage, reason);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
