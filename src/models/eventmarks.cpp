// The operator's marks on athletes: did not finish, did not start,
// disqualified, and the exchange of two athletes' events.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "database/dbsession.h"
#include "entities/wenloexception.h"
#include "app/msgbox.h"
#include "models/eventcopy.h"
#include "models/eventfields.h"
#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/heldannouncements.h"
#include "models/modelprintouts.h"
#include "models/modelprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Each value joins the mark with the bit of the line it is stored on: 256 + 4, 128 + 1 and 128 +
// 4. Flags and channel of a stored mark have to match.
constexpr qint64 DNF_FLAGS = NA_FLAG | STOP_BIT_FLAG; // 260
constexpr qint64 DNS_FLAGS = NP_FLAG | START_BIT_FLAG; // 129
constexpr qint64 GROUP_DNS_FLAGS = NP_FLAG | STOP_BIT_FLAG; // 132
// Events the exchange neither withdraws nor announces, and those it leaves.
constexpr qint64 SWAP_SILENT = SKIPPED_LAP_FLAG | FORERUNNER_FLAG | SKIPPED_FLAG | ANN_FLAG | AUX_BIT_FLAG;
constexpr qint64 SWAP_LEFT = NOT_VALID;
constexpr qint64 SWAP_UNANNOUNCED = FORERUNNER_FLAG | AUX_BIT_FLAG;
// The swimming lane words' disqualified mark.
constexpr int LANE_DISQUALIFIED = 0x20;
// The second phase of a show-jumping run.
constexpr uint SECOND_PHASE = 99;


// True for a stopwatch race whose program keeps the bib number in aux. The marks then go to the
// QAUX channel, and the disqualification searches aux2 instead of the bib number.
bool handlesBibNumber(const RunningRace *race)
{
    if (!ModelProgram::of(race).runsStopwatch())
        return false;
    const ProgramHold program = race->program();
    return program && program->handlesBibInAux();
}

bool belongsTo(const Entities::Event &event, uint bib, uint run)
{
    return event.getBibNumber() == qint64(bib) && event.getRun() == qint64(run);
}

} // namespace

int EventsListModelEx::markStopChannel() const
{
    return handlesBibNumber(m_race) ? Vek3Enum::QAUX : Vek3Enum::QSTOP;
}

// A race that starts in groups has no start of the athlete's own, so the mark goes on the stop
// line. setDNS picks its flags by the same test; change both together.
int EventsListModelEx::markDnsChannel() const
{
    if (handlesBibNumber(m_race))
        return Vek3Enum::QAUX;
    return ModelProgram::of(m_race).startsInGroups() ? int(Vek3Enum::QSTOP)
                                                                        : int(Vek3Enum::QSTART);
}

void EventsListModelEx::setDNF(uint bibNumber, uint run)
{
    storeMark(bibNumber, run, markStopChannel(), DNF_FLAGS,
              tr("ATTENTION: STOP already present in memory. Delete STOP"));
}

// The channel name is put into the question twice, since %1 occurs twice in the text.
void EventsListModelEx::setDNS(uint bibNumber, uint run)
{
    const int channel = markDnsChannel();
    const QString name = Utils::getLogicalChannelString(uint(channel));
    const bool groupStart = ModelProgram::of(m_race).startsInGroups();
    storeMark(bibNumber, run, channel, groupStart ? GROUP_DNS_FLAGS : DNS_FLAGS,
              tr("ATTENTION: %1 already present in memory. Delete %1").arg(name));
}

// Clears the place first and stores the mark after it: an event already on the channel is annulled
// with the operator's consent, then the mark is stored as an event of its own, announced and
// posted.
void EventsListModelEx::storeMark(uint bibNumber, uint run, int channel, qint64 flags, const QString &question)
{
    EventPtr present = findPrevious(QVariant(), int(bibNumber), int(run), channel, EventPtr(), 0, NOT_VALID_OR_SPEED);
    if (present) {
        MsgBox *box = messageBox();
        // Without a message box nobody can agree, so the present event stays and no mark is
        // stored.
        if (!box || !box->sure(question))
            return;
        // A refused annulment keeps the event, and no mark is stored beside it.
        if (!annulEvent(present, false) || !(present->getFlag() & ANN_FLAG))
            return;
    }
    // A mark has no measured time, so it gets the current time at low precision.
    const qint64 ticks = DateTime::roundTimeLowPrecision(DateTime::getDateTime());
    const EventPtr stored = storeBasic(QVariant(), bibNumber, run, channel, 0, ticks, flags);
    if (!stored)
        return;
    road().announce(eventNotice(EventNotice::Kind::Stored, stored, EventNotice::Reason::Marked));
    Utils::postEventChangeMessage(stored, false, true);
}

// Uses the same channel choice as setDNF, so it looks where the mark was stored.
void EventsListModelEx::resetDNF(uint bibNumber, uint run)
{
    resetMark(bibNumber, run, markStopChannel(), NA_FLAG);
}

void EventsListModelEx::resetDNS(uint bibNumber, uint run, uint logicalChannel)
{
    resetMark(bibNumber, run, handlesBibNumber(m_race) ? int(Vek3Enum::QAUX) : int(logicalChannel), NP_FLAG);
}

// Taking a mark back means annulling its event. The mark is passed as a required flag, so a real
// stop or start on the same channel is not touched.
void EventsListModelEx::resetMark(uint bibNumber, uint run, int channel, qint64 mark)
{
    EventPtr found = findPrevious(QVariant(), int(bibNumber), int(run), channel, EventPtr(), mark, NOT_VALID_OR_SPEED);
    if (!found || !annulEvent(found, false))
        return;
    Utils::postEventChangeMessage(found, false, true);
}

// Works as a switch: the first matching event decides the direction and all matches then follow
// it. An athlete without events in the run cannot be disqualified here.
void EventsListModelEx::setQualifiedDisqualified(uint bibNumber, uint run)
{
    const auto search = [&](uint searchedRun) {
        EventInfo info;
        initSearch(info, false);
        // In group mode a start's bib number can name a start group, as searchMaxLogicChForGroup
        // reads it, so starts are left out lest a group of the same number be changed.
        info.excludedFlags = NOT_VALID_OR_SPEED | (m_race && m_race->isGroupMode() ? START_BIT_FLAG : 0);
        if (handlesBibNumber(m_race))
            info.aux2 = qint64(bibNumber);
        else
            info.bibNumber = bibNumber;
        info.run = searchedRun;
        return info;
    };
    const ModelProgram &answers = ModelProgram::of(m_race);
    uint searchedRun = run;
    const ProgramHold timing = m_race ? m_race->program() : nullptr;
    // Integer division keeps the tens of the current run: with current run 23 and run 2 the search
    // goes to run 22 (2 + 20).
    if (answers.racesTwoTracks() && timing
        && timing->usesPhaseBrackets())
        searchedRun += m_race->currentRun() / 10 * 10;
    EventInfo info = search(searchedRun);
    const EventPtr first = findNext(info, false);
    if (!first)
        return;
    const bool showJumping = answers.runsInPhases();
    // In show jumping a did-not-finish mark also counts as out. Such an athlete is requalified by
    // the first call, which clears both marks.
    const qint64 marks = SQ_FLAG | (showJumping ? NA_FLAG : 0);
    const bool requalify = (first->getFlag() & marks) != 0;
    // Every match from the run's first event: the one that decided changes too.
    const qint64 setMask = requalify ? 0 : SQ_FLAG;
    const qint64 clearMask = requalify ? marks : 0;
    const char reason = requalify ? '0' : 'Q';
    if (!modifyFoundEvents(info, setMask, clearMask, true, reason))
        return;
    if (answers.racesHeats() && timing)
        timing->markHeatLane(int(searchedRun), bibNumber, LANE_DISQUALIFIED, !requalify);
    if (showJumping) {
        // The second phase follows the direction decided in the first and is not judged on its
        // own; for run 3 it is searched as run 102.
        EventInfo secondPhase = search(searchedRun + SECOND_PHASE);
        if (!modifyFoundEvents(secondPhase, setMask, clearMask, true, reason))
            return;
    }
    if (printer) {
        const QString line = requalify ? QStringLiteral("N%1 R%2 is qualified") : QStringLiteral("N%1 R%2 is disqualified");
        ModelPrintouts::installed().printLine(printer, line.arg(bibNumber).arg(run));
    }
}

// Exchanges bib number and run between the events of two athletes, as one database transaction.
// Bib number 0 on one side means there is no partner, and the other athlete's events are annulled
// instead.
void EventsListModelEx::swapAllEvents(uint bibNumber1, uint run1, uint bibNumber2, uint run2)
{
    try {
        EventList events;
        {
            QMutexLocker locker(&mutex());
            events = rows();
        }
        EventList withdrawn;
        for (const EventPtr &event : events) {
            // Copies are taken before any write, so that the Annulled notices sent at the end
            // still carry the old bib number and run.
            if (!(event->getFlag() & SWAP_SILENT)
                && (belongsTo(*event, bibNumber1, run1) || belongsTo(*event, bibNumber2, run2)))
                withdrawn.append(copyOfEvent(*event));
        }
        // Each changed event with its fields before the change.
        std::vector<std::pair<EventPtr, EventPtr>> changed;
        EventList moved;
        bool written = true;
        // The partners hear of the swap once it is committed, never of a
        // rolled-back write.
        HeldAnnouncements::Hold held(HeldAnnouncements::ofEventWrites());
        {
            // One session spans all writes, so they are committed or rolled back together. The
            // block closes it before fields are put back or notices go out.
            Dal_QxORM::DbSession session;
            for (EventPtr event : events) {
                if (event->getFlag() & SWAP_LEFT)
                    continue;
                EventChange change;
                uint other = 0;
                // Each event is visited once and takes one branch, so an event just given the
                // second athlete's numbers is not moved back. The test for 0 keeps events without
                // a bib number out of the exchange.
                if (bibNumber1 != 0 && belongsTo(*event, bibNumber1, run1)) {
                    other = bibNumber2;
                    change.bibNumber = qint64(bibNumber2);
                    change.run = qint64(run2);
                } else if (bibNumber2 != 0 && belongsTo(*event, bibNumber2, run2)) {
                    other = bibNumber1;
                    change.bibNumber = qint64(bibNumber1);
                    change.run = qint64(run1);
                } else {
                    continue;
                }
                // The numbers filled in above are dropped again, otherwise the annulled event
                // would also move to bib number 0.
                if (other == 0) {
                    change = EventChange();
                    change.setMask = ANN_FLAG;
                }
                const EventPtr before = copyOfEvent(*event);
                EventPtr target = event;
                // target may come back as a history copy, while event still points to the object
                // to be restored if a later write fails.
                if (!modifyEvent(target, change)) {
                    written = false;
                    break;
                }
                changed.emplace_back(event, before);
                if (other != 0 && !(target->getFlag() & SWAP_UNANNOUNCED))
                    moved.append(target);
            }
            if (written)
                session.commit();
            else
                session.rollback();
        }
        if (!written) {
            for (const auto &entry : changed) {
                // The rollback covers the database only; memory is restored here. The listed row
                // is looked up again because it may be another object than the one held, and the
                // view is told to redraw it.
                EventFields::putBack(*entry.first, *entry.second);
                const int row = rowOfEvent(*entry.second);
                if (const EventPtr listed = rowAt(row)) {
                    EventFields::putBack(*listed, *entry.second);
                    emit dataChanged(index(row), index(row));
                }
            }
            return;
        }
        held.release();
        // Withdrawals go out before the moves. In the other order a receiver could drop an event
        // that had just arrived under the exchanged numbers.
        for (const EventPtr &event : withdrawn)
            road().announce(eventNotice(EventNotice::Kind::Annulled, event, EventNotice::Reason::SwapWithdrawn));
        for (const EventPtr &event : moved)
            road().announce(eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::SwapMoved));
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::swapAllEvents",
                                           __FILE__, __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
