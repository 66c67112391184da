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
    // The athlete's result row, for RankingChanged.
    std::shared_ptr<const Result> result;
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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
