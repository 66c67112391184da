// The operator's corrections of a swimming race from the events list: an
// event's lane (its Aux), the run and time of a heat's start, and a chosen
// event made the run's start again. The swimming worker seats the bibs in
// the lanes and hears of each change on its queue.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "app/msgbox.h"
#include "models/eventedits.h"
#include "models/eventroad.h"
#include "models/modelprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventEdits;

namespace {

constexpr int FIRST_LANE = 1;
constexpr int LAST_LANE = 10;

// A change the serial link hears of and the printer does not.
void announceUnprintedOn(EventRoad &road, EventNotice::Kind kind, const Entities::EntityPtr<Entities::Event> &event,
                         EventNotice::Reason reason)
{
    EventNotice notice = eventNotice(kind, event, reason);
    notice.printed = false;
    road.announce(std::move(notice));
}

} // namespace

// Moves an event to another lane, and swaps it with the event already there if the operator
// agrees. The other event is written first, with this one's bib and former lane, then this one
// takes the new lane; a refused write ends the edit with false.
bool EventsListModelEx::changeSwimmingLaneFromListView(int row, const QString &lane)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        bool read = false;
        const int newLane = lane.toInt(&read);
        // Lanes 1 to 10 pass; "0", "11", "x" and the lane the event already has return false
        // before anything is changed.
        if (!read || newLane < FIRST_LANE || newLane > LAST_LANE || (event->getAux() && *event->getAux() == newLane))
            return false;
        const int run = int(event->getRun());
        const int bib = int(laneBib(run, newLane));
        const qint64 flags = event->getFlag();
        qint64 required = 0;
        qint64 excluded = NOT_VALID_OR_FORERUNNER;
        sameSwimmingOrigin(flags, required, excluded);
        EventPtr existing =
            findPrevious(QVariant(), bib, run, int(event->getLogicalChannel()), EventPtr(), required, excluded);
        // The event can itself have that bib; it must not be offered as its own substitute.
        if (existing == event)
            existing.reset();
        // Read before the edits overwrite Aux; 0 stands for an event that had no lane.
        const qint64 formerLane = event->getAux().value_or(0);
        if (existing) {
            MsgBox *box = messageBox();
            if (!box || !box->sure(tr("Lane %1 exists, substitute").arg(newLane)))
                return false;
            EventChange moved;
            // Relies on event still having its former bib, so this block has to come before the
            // second change. Moving lane 3 to an occupied lane 5 sends the event of lane 5 to lane
            // 3.
            moved.bibNumber = event->getBibNumber();
            moved.aux = formerLane;
            moved.flags = flags & ~(ANN_FLAG | SKIPPED_FLAG);
            if (!modifyEvent(existing, moved))
                return false;
            announceUnprintedOn(road(), EventNotice::Kind::Changed, existing, EventNotice::Reason::Substitute);
        }
        EventChange edited;
        edited.bibNumber = bib;
        edited.aux = newLane;
        edited.flags = flags & ~(ANN_FLAG | SKIPPED_FLAG);
        EventPtr changed = event;
        if (!modifyEvent(changed, edited))
            return false;
        announceUnprintedOn(road(), EventNotice::Kind::Changed, changed,
                          existing ? EventNotice::Reason::Substitute : EventNotice::Reason::Reinstated);
        const ProgramHold program = m_race ? m_race->program() : nullptr;
        if (program && program->rankHeat(run)) {
            if (existing)
                program->printHeatResults(existing, int(formerLane));
            program->printHeatResults(changed, newLane);
        }
        // From lane 3 to 5 the worker hears of 3 and then 5; an event that had no lane posts the
        // new one alone.
        if (formerLane != 0)
            Utils::postMessage(PROGRAM_QUEUE, EVENT_CHANGED, formerLane, qint64(run));
        Utils::postMessage(PROGRAM_QUEUE, EVENT_CHANGED, qint64(newLane), qint64(run));
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeSwimmingLaneFromListView", __FILE__, __LINE__);
        return false;
    }
}

// Clears the way for a new start of the run. With no valid start it returns true and annulled
// stays false; a refusal, a missing message box or a failed annulment returns false; once the
// starts are annulled it returns true with annulled true.
bool EventsListModelEx::offerRunStartAnnulment(int run, bool &annulled)
{
    annulled = false;
    const EventPtr held = findPrevious(QVariant(), 0, run, Vek3Enum::QSTART, EventPtr(), 0, NOT_VALID_OR_FORERUNNER);
    if (!held)
        return true;
    MsgBox *box = messageBox();
    if (!box || !box->sure(annulPreviousText(held)))
        return false;
    road().announce(eventNotice(EventNotice::Kind::Changed, held, EventNotice::Reason::RunStartReplaced));
    // The loop ends because an annulled start falls under the excluded flags and is not found
    // again; a failed annulment must return, or the same start would keep coming back.
    while (EventPtr start =
               findPrevious(QVariant(), 0, run, Vek3Enum::QSTART, EventPtr(), 0, NOT_VALID_OR_FORERUNNER)) {
        announceUnprintedOn(road(), EventNotice::Kind::Annulled, start, EventNotice::Reason::Annulled);
        if (!setAnnulled(start))
            return false;
    }
    annulled = true;
    return true;
}

bool EventsListModelEx::changeSwimmingStartRunFromListView(int row, int run)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        // A valid start already in this run needs nothing. An annulled or skipped one goes on,
        // since the edit also reinstates it.
        if (event->getRun() == run && !(event->getFlag() & (ANN_FLAG | SKIPPED_FLAG)))
            return true;
        bool annulled = false;
        if (!offerRunStartAnnulment(run, annulled))
            return false;
        // Kept now because the changes below overwrite the event's run, and the old run is posted
        // at the end.
        const int oldRun = int(event->getRun());
        const bool pcOnline = ModelProgram::of(m_race).takesPartnerTimes();
        const ProgramHold program = m_race ? m_race->program() : nullptr;
        // The run's valid starts, and the row's event even when annulled.
        EventList starts{event};
        EventInfo info;
        initSearch(info, false);
        info.run = quint32(oldRun);
        info.logicalChannel = Vek3Enum::QSTART;
        info.excludedFlags = NOT_VALID_OR_FORERUNNER;
        // The starts are collected first and changed afterwards: a change of run inside the search
        // would alter what it matches. The row's event is already in the list and is not added
        // twice.
        for (EventPtr found = findNext(info, false); found; found = findNext(info, false)) {
            if (found != event)
                starts.append(found);
            info.current = move(found, 1);
            if (!info.current)
                break;
        }
        for (EventPtr start : starts) {
            const qint64 flags = start->getFlag();
            const bool wasValid = !(flags & (ANN_FLAG | SKIPPED_FLAG));
            qint64 bib = start->getBibNumber();
            // A start with a lane takes the bib of that lane in the new run; one without keeps its
            // bib.
            if (const boost::optional<qint64> lane = start->getAux()) {
                if (program)
                    program->numberHeatLane(run, int(*lane));
                bib = laneBib(run, *lane);
            }
            // Goes out before the change, while the start still has its old run; one that was
            // annulled or skipped has nothing to withdraw.
            if (wasValid)
                announceUnprintedOn(road(), EventNotice::Kind::Annulled, start, EventNotice::Reason::Annulled);
            EventChange change;
            change.bibNumber = bib;
            change.run = run;
            change.logicalChannel = Vek3Enum::QSTART;
            change.flags = (flags & ~(LINE_BITS | REINSTATED)) | START_BIT_FLAG;
            if (!modifyEvent(start, change))
                return false;
            // Read from the start after the change. Otherwise the reason is chosen in order: a
            // start that was not valid is Reinstated even when pcOnline is true, a valid one is
            // ChangedOnline or Substitute.
            if (start->getFlag() & SKIPPED_FLAG)
                announceUnprintedOn(road(), EventNotice::Kind::Skipped, start, EventNotice::Reason::Skipped);
            else
                announceUnprintedOn(road(), EventNotice::Kind::Changed, start,
                                  !wasValid ? EventNotice::Reason::Reinstated
                                      : pcOnline ? EventNotice::Reason::ChangedOnline
                                                 : EventNotice::Reason::Substitute);
        }
        road().announce(eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::HeatStartChanged));
        // Moving a start from run 4 to run 6 posts 4 and then 6, so the worker hears of both
        // heats.
        Utils::postMessage(PROGRAM_QUEUE, START_CHANGED, qint64(oldRun));
        Utils::postMessage(PROGRAM_QUEUE, START_CHANGED, qint64(run));
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeSwimmingStartRunFromListView", __FILE__,
                   __LINE__);
        return false;
    }
}

bool EventsListModelEx::changeSwimmingStartTicksFromListView(int row, const QString &timeStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        // value() throws for an event without Ticks, which ends below as false with a log entry,
        // so the plain * in the next statement has a value to read.
        qint64 ticks = event->getTicks().value();
        // ticks goes in with the old time and comes out with the one read; an unchanged time
        // returns false and writes nothing.
        if (!DateTime::stringsToTicks(ticks, timeStr, QString()) || ticks == *event->getTicks())
            return false;
        return changeSwimmingStartTicks(event, ticks);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeSwimmingStartTicksFromListView", __FILE__,
                   __LINE__);
        return false;
    }
}

// Gives one time to the starts found in start's run, not to start alone, then announces the run's
// passages, whose own fields this method leaves as they are.
bool EventsListModelEx::changeSwimmingStartTicks(EventPtr start, qint64 ticks)
{
    try {
        if (!start)
            return false;
        const int run = int(start->getRun());
        EventInfo info;
        initSearch(info, false);
        info.run = quint32(run);
        info.logicalChannel = Vek3Enum::QSTART;
        info.excludedFlags = NOT_VALID_ON_CHANNEL;
        for (EventPtr found = findNext(info, false); found; found = findNext(info, false)) {
            EventChange change;
            change.ticks = ticks;
            change.setMask = KEYB_FLAG;
            if (!modifyEvent(found, change))
                return false;
            road().announce(eventNotice(EventNotice::Kind::Changed, found, EventNotice::Reason::StartTimeChanged));
            // Moves past the start just changed; it can still match the search and would otherwise
            // be found again.
            info.current = move(found, 1);
            if (!info.current)
                break;
        }
        // The passages' net times have changed.
        EventInfo passages;
        initSearch(passages, false);
        passages.run = quint32(run);
        passages.excludedFlags = ANN_FLAG | SKIPPED_FLAG | START_BIT_FLAG | SWIMMING_MANUAL_FLAG;
        for (EventPtr found = findNext(passages, false); found; found = findNext(passages, false)) {
            road().announce(eventNotice(EventNotice::Kind::Changed, found, EventNotice::Reason::NetTimeChanged));
            passages.current = move(found, 1);
            if (!passages.current)
                break;
        }
        road().announce(eventNotice(EventNotice::Kind::Changed, start, EventNotice::Reason::HeatStartChanged));
        Utils::postMessage(PROGRAM_QUEUE, START_CHANGED, qint64(run));
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeSwimmingStartTicks", __FILE__, __LINE__);
        return false;
    }
}

bool EventsListModelEx::recoverySwimmingStartTimeFromListView(int row, int run)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        bool annulled = false;
        if (!offerRunStartAnnulment(run, annulled))
            return false;
        // After an annulment the worker gets START_CHANGED twice, before and after the recovery;
        // without one it gets it once, at the end.
        if (annulled)
            Utils::postMessage(PROGRAM_QUEUE, START_CHANGED, qint64(run));
        if (const ProgramHold program = m_race ? m_race->program() : nullptr)
            program->recoverHeatStartTime(event, run);
        Utils::postMessage(PROGRAM_QUEUE, START_CHANGED, qint64(run));
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::recoverySwimmingStartTimeFromListView", __FILE__,
                   __LINE__);
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
