// The operator's corrections of an event from the events list: channel,
// run and time of day, over the shared cores changeEvent and changeTick,
// and the cut of every time to the race's precision.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "models/eventedits.h"
#include "models/eventroad.h"
#include "models/modelprogram.h"
#include "models/rankingslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"


namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventEdits;

namespace {

// Show jumping stores the second phase of run n as run n + 99.
constexpr int PHASE_OFFSET = 99;

} // namespace

// Announces an annulment when the event was valid, writes the new numbers through modifyEvent,
// then announces the outcome, so receivers drop the old entry before they hear of the new one. The
// pointer is taken by value: modifyEvent may repoint it to a history copy, which the later notices
// then carry, while the caller keeps its own pointer.
bool EventsListModelEx::changeEvent(EventPtr event, int bibNumber, int run, int logicalChannel, bool reinstate,
                                    bool print)
{
    if (!event)
        return false;
    const bool wasValid = !(event->getFlag() & (ANN_FLAG | SKIPPED_FLAG));
    const auto announce = [&](EventNotice::Kind kind, EventNotice::Reason reason) {
        EventNotice notice = eventNotice(kind, event, reason);
        notice.printed = print;
        road().announce(std::move(notice));
    };
    if (wasValid)
        announce(EventNotice::Kind::Annulled, EventNotice::Reason::Annulled);
    // The old line bits go out before the bit of the new channel comes in, so flag and channel
    // agree after a move from one line to another.
    qint64 flags = (event->getFlag() & ~LINE_BITS) | lineBitOf(logicalChannel);
    if (reinstate)
        flags &= ~REINSTATED;
    EventChange change;
    change.bibNumber = bibNumber;
    change.run = run;
    change.logicalChannel = logicalChannel;
    change.flags = flags;
    if (!modifyEvent(event, change))
        return false;
    // Read again after the write, because modifyEvent may have changed the flags or put a copy in
    // the event's place.
    if (event->getFlag() & SKIPPED_FLAG) {
        announce(EventNotice::Kind::Skipped, EventNotice::Reason::Skipped);
    } else if (ModelProgram::of(m_race).takesPartnerTimes()) {
        announce(EventNotice::Kind::Changed, EventNotice::Reason::ChangedOnline);
    } else {
        // Substitute pairs with the Annulled notice sent above. An event that was annulled or
        // skipped had no such notice, so it comes back as Reinstated.
        announce(EventNotice::Kind::Changed,
                 wasValid ? EventNotice::Reason::Substitute : EventNotice::Reason::Reinstated);
    }
    return true;
}

// Writes the corrected time, announces it, then has the result shown again in the way the race
// type needs. Each branch that returns early ends the work for its kind of race, so the order of
// the tests matters.
void EventsListModelEx::changeTick(EventPtr event, qint64 ticks)
{
    try {
        if (!event)
            return;
        const bool keepsMarks = ModelProgram::of(m_race).keepsMarkedEvents();
        EventChange change;
        change.ticks = ticks;
        change.setMask = KEYB_FLAG;
        // modifyEvent applies keepMask after setMask. A did-not-finish stop with flags 260 (256 +
        // 4) loses 256 here and keeps its stop bit 4, so an event that now has a real time no
        // longer counts as a mark.
        if (!keepsMarks)
            change.keepMask = ~(NP_FLAG | NA_FLAG);
        if (!modifyEvent(event, change))
            return;
        if (event->getFlag() & SKIPPED_FLAG) {
            road().announce(eventNotice(EventNotice::Kind::Skipped, event, EventNotice::Reason::Skipped));
            return;
        }
        const ModelProgram &answers = ModelProgram::of(m_race);
        EventNotice corrected = eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::TimeCorrected);
        corrected.printed = !answers.runsStopwatch();
        road().announce(std::move(corrected));
        // In heats the whole heat is ranked again, since one corrected time can move other lanes.
        // The results are printed only when rankHeat reports success; a missing aux is passed as
        // 0.
        if (answers.racesHeats()) {
            const ProgramHold program = m_race->program();
            if (program && program->rankHeat(int(event->getRun())))
                program->printHeatResults(event, int(event->getAux().value_or(0)));
            return;
        }
        if (answers.runsStopwatch()) {
            Utils::postMessage(PROGRAM_QUEUE, EVENT_CHANGED, QVariant::fromValue(event), true);
            return;
        }
        // For these races the written and announced event is enough. The same goes for a start in
        // group mode, which is no single athlete's finish.
        if (answers.ordersItsOwnRuns() || answers.takesPartnerTimes()
            || (event->getLogicalChannel() == Vek3Enum::QSTART && m_race->isGroupMode()))
            return;
        showResultAgain(event, NOT_A_TIMED_FINISH, true, false);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeTick", __FILE__, __LINE__);
    }
}

// The stored time is the starting value that the two texts are read into. An event without a time
// makes value() throw, which ends as false through the handler below.
bool EventsListModelEx::changeTicksFromListView(int row, const QString &ticksStr, const QString &dateStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        qint64 ticks = event->getTicks().value();
        if (!DateTime::stringsToTicks(ticks, ticksStr, dateStr))
            return false;
        // An unchanged time is accepted without a write, so merely leaving the edit field does not
        // mark the event with KEYB_FLAG or send a notice.
        if (ticks != *event->getTicks())
            changeTick(event, ticks);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeTicksFromListView", __FILE__, __LINE__);
        return false;
    }
}

bool EventsListModelEx::changeLogicalChannelFromListView(int row, const QString &logicalChannelStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        const int channel = logicalChannelStr.toInt();
        const int bib = int(event->getBibNumber());
        const int run = int(event->getRun());
        if (ModelProgram::of(m_race).racesHeats())
            return changeSwimmingChannel(event, channel);
        // A skipped event takes the short way: no search for an event already on the target
        // channel, no question and no new ranking.
        if (event->getFlag() & SKIPS)
            return changeEvent(event, bib, run, channel, false, true);
        const ProgramHold program = m_race ? m_race->program() : nullptr;
        // The search is left out only when a program exists and says it does not check for
        // existing events. Without a program it stays on, and an empty optional tells moveEvent to
        // skip it.
        const bool search = !(program && !program->checksEventExists());
        return moveEvent(event, run, channel, search ? NOT_VALID_ON_CHANNEL : boost::optional<qint64>());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeLogicalChannelFromListView", __FILE__, __LINE__);
        return false;
    }
}

// Looks for an event already at the target, asks about it, and only then changes this one, so a
// refusal leaves both as they were. The bib number stays; run and channel come from the caller.
bool EventsListModelEx::moveEvent(const EventPtr &event, int run, int logicalChannel,
                                  const boost::optional<qint64> &excludedFlags)
{
    const int bib = int(event->getBibNumber());
    if (excludedFlags) {
        const EventPtr previous =
            findPrevious(QVariant(), bib, run, logicalChannel, EventPtr(), 0, *excludedFlags);
        // A refused question is a refused edit.
        if (previous && previous != event && !askAnnulPrevious(previous))
            return false;
    }
    if (!changeEvent(event, bib, run, logicalChannel, false, true))
        return false;
    // Comes after the write so that the ranking is built from the new run and channel.
    if (realTimeRankingModel)
        realTimeRankingModel->redoRanking(false, false);
    return true;
}

bool EventsListModelEx::changeRunFromListView(int row, const QString &runStr, const QString &phaseStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        int run = runStr.toInt();
        // Phase 2 of run 3 is stored as run 102 (3 + 99).
        if (phaseStr == QLatin1String("2"))
            run += PHASE_OFFSET;
        const int bib = int(event->getBibNumber());
        const int channel = int(event->getLogicalChannel());
        bool changed = true;
        if (event->getFlag() & SKIPS)
            changed = changeEvent(event, bib, run, channel, false, true);
        else if (m_race && m_race->isVintageCarsPcOnline() && event->getAux())
            changed = moveVintageCarPassage(event, run);
        else
            changed = moveEvent(event, run, channel, NOT_VALID_IN_RUN);
        if (changed && ModelProgram::of(m_race).racesHeats())
            Utils::postMessage(PROGRAM_QUEUE, EVENT_CHANGED, qint64(event->getAux().value()), qint64(event->getRun()));
        return changed;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeRunFromListView", __FILE__, __LINE__);
        return false;
    }
}

// Asks once, for the passage the operator edited, then moves the other passages that share its aux
// value. Annulled passages stay in their run.
bool EventsListModelEx::moveVintageCarPassage(const EventPtr &event, int run)
{
    const EventPtr previous = findPrevious(QVariant(), int(event->getBibNumber()), run,
                                           int(event->getLogicalChannel()), EventPtr(), 0, NOT_VALID_IN_RUN);
    if (previous && previous != event && !askAnnulPrevious(previous))
        return false;
    // Every passage of the car's tube moves with it.
    const qint64 aux = *event->getAux();
    EventList passages;
    {
        // The rows are gathered under the lock and changed after it, for the lock order described
        // in changeAllTimesCronoCut.
        QMutexLocker locker(&mutex());
        for (const EventPtr &row : rows())
            if (row && row->getAux() && *row->getAux() == aux && !(row->getFlag() & ANN_FLAG))
                passages.append(row);
    }
    // Each passage keeps its own bib number and channel and only the run changes. They go through
    // unprinted, because reprintPassage prints once after the loop.
    for (const EventPtr &passage : passages)
        if (!changeEvent(passage, int(passage->getBibNumber()), run, int(passage->getLogicalChannel()), false, false))
            return false;
    if (const ProgramHold program = m_race->program())
        program->reprintPassage(event->getRowIndex());
    return true;
}

// The lane in aux decides the athlete: the bib number is looked up from run and lane instead of
// taken from the event. Without a lane there is nothing to look up, and the edit is refused.
bool EventsListModelEx::changeSwimmingChannel(const EventPtr &event, int channel)
{
    if (!event->getAux())
        return false;
    const qint64 lane = event->getAux().value();
    const int run = int(event->getRun());
    const int bib = int(laneBib(run, lane));
    // Starting values of the search filter, handed to sameSwimmingOrigin with the event's flags
    // before the search uses them.
    qint64 required = 0;
    qint64 excluded = NOT_VALID_ON_CHANNEL;
    sameSwimmingOrigin(event->getFlag(), required, excluded);
    const EventPtr existing = findPrevious(QVariant(), bib, run, channel, EventPtr(), required, excluded);
    if (existing && existing != event && !askAnnulPreviousSwimming(existing))
        return false;
    if (!changeEvent(event, bib, run, channel, true, true))
        return false;
    Utils::postMessage(PROGRAM_QUEUE, EVENT_CHANGED, lane, qint64(run));
    return true;
}

void EventsListModelEx::changeAllTimesCronoCut()
{
    // Taken under the list lock, written after it: modifyEvent takes
    // storeMutex, which comes before the list lock.
    EventList timed;
    {
        QMutexLocker locker(&mutex());
        for (const EventPtr &event : rows())
            if (event && (event->getTicks() || event->getTicksAux()))
                timed.append(event);
    }
    // Taken by value because modifyEvent needs a pointer it may repoint. An event whose times
    // already have the race's precision shows no difference there and is normally not written.
    for (EventPtr event : timed) {
        boost::optional<qint64> ticks = event->getTicks();
        boost::optional<qint64> ticksAux = event->getTicksAux();
        DateTime::roundOptionalTimeToPrecision(ticks);
        DateTime::roundOptionalTimeToPrecision(ticksAux);
        EventChange change;
        change.ticks = ticks;
        change.ticksAux = ticksAux;
        modifyEvent(event, change);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
