// The search over the events list: the scans read the event slots without a
// lock, so a search that runs while the GUI thread appends sees the events up
// to the size published last, each whole and at its RowIndex.

#include "models/eventslistmodelex.h"

#include "biz/eventsbiz.h"
#include "entities/group.h"
#include "entities/poenum.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "models/eventcopy.h"
#include "models/eventflagbits.h"
#include "models/eventfields.h"
#include "models/groupslistmodelex.h"
#include "models/modelprogram.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QVector>

#include <algorithm>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Runs below this number have a place in groupStartCache; findStart searches the list anew for run
// 1000 and above.
constexpr std::size_t CACHED_RUNS = 1000;

// A 32-bit key against a 64-bit field: equal only with the upper half 0.
bool sameKey(qint64 field, quint32 key)
{
    // Comparing the low halves alone would take a field of 4294967301 for key 5, and -1 for key
    // 4294967295. Both have bits in the upper half and are refused here.
    return (quint64(field) >> 32) == 0 && quint32(field) == key;
}

// A mask of 0 switches its test off. For flag 0b0101, required 0b0001 passes, any 0b0010 fails,
// notAll 0b0101 fails and notAll 0b0111 passes. An excluded bit refuses the event whatever the
// other masks say.
bool flagsPass(qint64 flag, qint64 required, qint64 excluded, qint64 any, qint64 notAll)
{
    return !(flag & excluded) && (required == 0 || (flag & required) == required) && (any == 0 || (flag & any))
        && (notAll == 0 || (flag & notAll) != notAll);
}

// The id and bib keys of the whole-list scans: an event without an id
// passes any id.
bool idAndBibPass(const Entities::Event &event, const EventInfo &info)
{
    // Looser than Scan::matches, where a valid search id must be equal and the bib is then not
    // looked at. Here the id and the bib both have to pass.
    const QVariant id = event.getidEvent();
    if (info.idEvent.isValid() && id.isValid() && id != info.idEvent)
        return false;
    return info.bibNumber == 0 || sameKey(event.getBibNumber(), info.bibNumber);
}

// A slot's event by reference, without a copy; null for an empty slot.
const EventSlots::EventPtr &heldEvent(const EventSlots::EventPtr *holder)
{
    // Static, so that the returned reference still points at something after the call when the
    // slot is empty.
    static const EventSlots::EventPtr none;
    return holder ? *holder : none;
}

// Visits the events of slots 0 .. count - 1 in order, only the slots of the
// bib when the search names one (the others fail idAndBibPass).
template <typename Visit>
void visitCandidates(const EventSlots &cells, quint32 bibNumber, int count, Visit visit)
{
    if (bibNumber == 0) {
        for (int i = 0; i < count; ++i) {
            const EventSlots::EventPtr *event = cells.holderAt(i);
            // The whole-list walk ends at the first empty slot, whereas the walk over a bib's rows
            // below steps over one.
            if (!event || !*event)
                return;
            visit(*event);
        }
        return;
    }
    // Leaving at the first row past count relies on the rows ascending. Rows appended after the
    // caller read its size are left out in this way, so one search works with one list length.
    for (int row : cells.rowsOfBib(qint64(bibNumber))) {
        if (row >= count)
            return;
        const EventSlots::EventPtr *event = cells.holderAt(row);
        if (event && *event)
            visit(*event);
    }
}

} // namespace

// One scan's working masks and bib rule, derived once.
struct EventsListModelEx::Scan
{
    // A reference, not a copy: the record must outlive the Scan and keep its keys while the scan
    // runs.
    const EventInfo &info;
    qint64 required = 0;
    qint64 excluded = 0;
    bool byId = false;
    bool skipBibZero = true;

    Scan(const EventInfo &record, bool forerunnerMode, const RunningRace *race)
        : info(record)
        , required(record.requiredFlags)
        , excluded(record.excludedFlags)
        , byId(record.idEvent.isValid())
    {
        // The mode decides over the record. Inside it an event must carry FORERUNNER_FLAG, so a
        // caller's exclusion of that bit is taken back, since requiring and excluding the same bit
        // would match nothing. Outside it the bit is excluded, even if the record requires it.
        if (forerunnerMode) {
            required |= FORERUNNER_FLAG;
            excluded &= ~FORERUNNER_FLAG;
        } else {
            excluded |= FORERUNNER_FLAG;
        }
        // Holds in both modes, and comes after the branch so that neither of them can undo it.
        excluded |= USED_FORERUNNER_FLAG;
        // A search by id finds annulled events too.
        if (byId)
            excluded &= ~ANN_FLAG;
        // Only a search without a bib or id asks the program (the bib rule).
        if (!byId && record.bibNumber == 0) {
            const ProgramHold program = race ? race->program() : nullptr;
            if (program && program->searchesBibZero())
                skipBibZero = false;
        }
    }

    // The keys first that the record gives, so most events fail at the first test.
    bool matches(const Entities::Event &event) const
    {
        // The id, the bib and the rule for bib 0 exclude one another: a search by id does not look
        // at the bib. The channel, run, flag and aux tests below still apply to it.
        if (byId) {
            if (event.getidEvent() != info.idEvent)
                return false;
        } else if (info.bibNumber != 0) {
            if (!sameKey(event.getBibNumber(), info.bibNumber))
                return false;
        } else if (skipBibZero && event.getBibNumber() == 0) {
            return false;
        }
        // QNO_LOGICAL_CHANNEL, run 0 and QNO_PHYSICAL_CHANNEL each leave their key open, as they
        // are what a record holds when the caller names none.
        if (info.logicalChannel != Vek3Enum::QNO_LOGICAL_CHANNEL && !sameKey(event.getLogicalChannel(), info.logicalChannel))
            return false;
        if (info.run != 0 && !sameKey(event.getRun(), info.run))
            return false;
        if (!flagsPass(event.getFlag(), required, excluded, info.anyFlags, info.notAllFlags))
            return false;
        if (info.physicalChannel != Vek3Enum::QNO_PHYSICAL_CHANNEL
            && !sameKey(event.getPhysicalChannel(), info.physicalChannel))
            return false;
        // An event without the value fails a search that names one; a record without the value
        // accepts events with and without it.
        if (info.aux && (!event.getAux() || *event.getAux() != *info.aux))
            return false;
        return !info.aux2 || (event.getAux2() && *event.getAux2() == *info.aux2);
    }
};

namespace {
// One flag per thread, so a scope opened on one thread does not change what searches on another
// thread find.
thread_local bool outsideForerunnerMode = false;
} // namespace

// Remembers the former value instead of assuming false, so scopes can nest: when an inner one
// ends, the outer one stays in force.
EventsListModelEx::OutsideForerunnerMode::OutsideForerunnerMode()
    : m_previous(outsideForerunnerMode)
{
    outsideForerunnerMode = true;
}

EventsListModelEx::OutsideForerunnerMode::~OutsideForerunnerMode()
{
    outsideForerunnerMode = m_previous;
}

bool EventsListModelEx::OutsideForerunnerMode::active()
{
    return outsideForerunnerMode;
}

bool EventsListModelEx::searchForerunnerMode() const
{
    return m_forerunnerMode && !outsideForerunnerMode;
}

void EventsListModelEx::initSearch(EventInfo &info, bool backward) const
{
    // Only the id survives the reset. Masks, bib, run and channel must therefore be set after
    // initSearch, which is why findPrevious fills them again for its second search.
    const QVariant idEvent = info.idEvent;
    info = EventInfo();
    info.idEvent = idEvent;
    positionSearch(info, backward);
}

void EventsListModelEx::positionSearch(EventInfo &info, bool backward) const
{
    // Sets the range to the whole list: a backward search runs from the last event to the first, a
    // forward one from the first to the last. On an empty list current and stop are left as they
    // were, which is null after initSearch.
    info.backward = backward;
    const EventPtr first = getFirst();
    const EventPtr last = getLast();
    if (!first || !last)
        return;
    info.current = backward ? last : first;
    info.stop = backward ? first : last;
}

EventsListModelEx::EventPtr EventsListModelEx::scan(const EventInfo &info, const EventPtr &from, const EventPtr &to,
                                                    bool backward) const
{
    // Tests the events from `from` to `to`, both included, and returns the first match in walking
    // order. The masks are worked out once for the walk, and a search with a bib but no id goes to
    // scanBib, which visits far fewer slots.
    const Scan test(info, searchForerunnerMode(), m_race);
    const int count = m_slots.size();
    // No row is -1, so without an end event the walk runs to the edge of the list. The same
    // happens when the end lies behind the direction of the walk.
    const qint64 end = to ? to->getRowIndex() : -1;
    if (!test.byId && info.bibNumber != 0)
        return scanBib(test, from, end, count, backward);
    // Walked through the slots' holders: only the event found is copied.
    for (const EventPtr *event = &from; event && *event;) {
        if (test.matches(**event))
            return *event;
        // The end is checked after the match, so the end event itself is tested too. The next slot
        // is worked out from the event's own RowIndex, so the walk depends on events lying in the
        // slot of their RowIndex.
        const qint64 row = (*event)->getRowIndex();
        if (row == end || *event == to)
            break;
        if (backward) {
            if (row <= 0)
                break;
            event = m_slots.holderAt(int(row - 1));
        } else {
            if (row + 1 >= count)
                break;
            event = m_slots.holderAt(int(row + 1));
        }
    }
    return EventPtr();
}

// The walk of scan over the slots of the search's bib (and run) alone: the
// same slots in the same order, the others cannot match.
EventsListModelEx::EventPtr EventsListModelEx::scanBib(const Scan &test, const EventPtr &from, qint64 end, int count,
                                                       bool backward) const
{
    if (!from)
        return EventPtr();
    // The starting event is tested first whatever its bib, as in the plain walk. The row walks
    // below leave its row out, so it would otherwise be missed.
    if (test.matches(*from))
        return from;
    const qint64 start = from->getRowIndex();
    // The plain walk stops at the end slot, or else at the list's edge, and
    // never steps from past the list's end.
    if (start == end || (backward && start > count))
        return EventPtr();
    // A run narrows the walk further: events of the bib's other runs cannot match.
    const EventSlots::Rows rows = test.info.run != 0
        ? m_slots.rowsOfBibRun(qint64(test.info.bibNumber), qint64(test.info.run))
        : m_slots.rowsOfBib(qint64(test.info.bibNumber));
    // The row index only chooses candidates. The full test still runs on the event now in the
    // slot, as its channel, flags and aux values are not part of the index.
    const auto visit = [&](int row) -> const EventPtr * {
        const EventPtr *event = m_slots.holderAt(row);
        return event && *event && test.matches(**event) ? event : nullptr;
    };
    if (backward) {
        // An end that is not below the start does not limit the walk, which then goes down to row
        // 0. With rows 2, 5, 9, 12, start 9 and end 3, lower_bound stands at 9, the first step
        // back tests 5, and 2 ends the walk.
        const qint64 last = end >= 0 && end < start ? end : 0;
        auto it = std::lower_bound(rows.begin(), rows.end(), start);
        while (it != rows.begin()) {
            const int row = *--it;
            if (row < last)
                break;
            if (row < count) {
                if (const EventPtr *event = visit(row))
                    return *event;
            }
        }
    } else {
        // The mirror of the backward case: an end not above the start gives way to the last row.
        // With rows 2, 5, 9, 12, start 5 and end 9, upper_bound skips 5, row 9 is tested and 12 is
        // past the end.
        const qint64 last = end > start ? end : qint64(count) - 1;
        for (auto it = std::upper_bound(rows.begin(), rows.end(), start); it != rows.end() && *it <= last; ++it) {
            if (*it >= count)
                break;
            if (const EventPtr *event = visit(*it))
                return *event;
        }
    }
    return EventPtr();
}

// Searches from info.current to info.stop in the record's direction. With wrap, a miss is followed
// by the part of the list on the other side of current, so a match anywhere in the list can be
// found.
EventsListModelEx::EventPtr EventsListModelEx::findNext(const EventInfo &info, bool wrap) const
{
    // A std::shared_mutex must not be taken again by a thread that already holds it. Code called
    // under this lock must therefore not come back into findNext, getEventByRowIndex or the other
    // searches here that take the guard.
    std::shared_lock<std::shared_mutex> reading(EventFields::guard());
    const int count = m_slots.size();
    if (count == 0)
        return EventPtr();
    const EventPtr &first = heldEvent(m_slots.holderAt(0));
    const EventPtr &last = heldEvent(m_slots.holderAt(count - 1));
    // Without a usable current and stop there is no place to start from. A search without wrap
    // then ends with nothing; findPrevious relies on this when the event has no neighbour on one
    // side.
    const bool lost = !info.current || !info.stop || info.current->getRowIndex() > count;
    if (lost) {
        if (!wrap)
            return EventPtr();
        // The whole list is read against the record's direction: a backward search gets the
        // earliest match in the list, a forward one the latest.
        return info.backward ? scan(info, first, last, false) : scan(info, last, first, true);
    }
    EventPtr found = scan(info, info.current, info.stop, info.backward);
    // With ten events and current at row 6, a backward search reads rows 6 to 0 and then 6 to 9; a
    // forward one reads 6 to 9 and then 6 to 0.
    if (!found && wrap)
        found = info.backward ? scan(info, info.current, last, false) : scan(info, info.current, first, true);
    return found;
}

// Reads the whole list, not the range of the record, and returns the lap or finish with the
// highest logical channel. Between two events of the same channel the one with the smaller ticks
// wins. The record's own logical channel is not a key here.
EventsListModelEx::EventPtr EventsListModelEx::findNextInGroup(const EventInfo &info,
                                                               const boost::optional<uint> &group,
                                                               const QByteArray *lapMask, uint *lapCount) const
{
    // Set before the early return, so a caller reads 0 laps from an empty list and not its old
    // value.
    if (lapCount)
        *lapCount = 0;
    std::shared_lock<std::shared_mutex> reading(EventFields::guard());
    const int count = m_slots.size();
    if (count == 0)
        return EventPtr();
    const Scan test(info, searchForerunnerMode(), m_race);
    const auto inGroup = [&](const Entities::Event &event) {
        // No group asked for lets every event through; a group asked for while there is no groups
        // model lets none through.
        if (!group)
            return true;
        GroupsListModelEx *groups = groupsLookup();
        return groups && groups->isOfGroup(uint(event.getBibNumber()), uint(event.getRun()), group);
    };
    // The mask has one byte per lap channel, and a channel past its end is refused. A mask of 1,
    // 0, 1 allows laps 0 and 2 but neither 1 nor 3; without a mask all laps are allowed. The
    // finish is not put to this test.
    const auto lapAllowed = [&](qint64 channel) {
        return !lapMask || (channel < lapMask->size() && lapMask->at(int(channel)) != 0);
    };
    EventPtr best;
    qint64 last = 0;
    visitCandidates(m_slots, info.bibNumber, count, [&](const EventPtr &event) {
        if (!idAndBibPass(*event, info))
            return;
        if (info.run != 0 && !sameKey(event->getRun(), info.run))
            return;
        if (!flagsPass(event->getFlag(), test.required, test.excluded, info.anyFlags, info.notAllFlags))
            return;
        const qint64 channel = event->getLogicalChannel();
        const bool isLap = channel >= 0 && channel <= Vek3Enum::QMAX_LAP_NUMBER;
        if (!isLap && channel != Vek3Enum::QSTOP)
            return;
        // Comes before the mask and group tests, so the group look-up is spared for events that
        // cannot win. A candidate that those tests refuse leaves best and last as they were.
        const bool candidate = !best || channel > last
            || (channel == last && event->getTicks_() < best->getTicks_());
        if (candidate) {
            if (isLap && !lapAllowed(channel))
                return;
            if (!inGroup(*event))
                return;
            // A lap raises the count to its channel number, and a finish adds one for the last
            // lap. Laps 1 and 2 followed by a finish count 1, 2, 3. A second finish with smaller
            // ticks replaces best but adds nothing, so the count stays 3.
            if (lapCount && !(best && best->getLogicalChannel() == Vek3Enum::QSTOP && channel == Vek3Enum::QSTOP)) {
                if (channel == Vek3Enum::QSTOP)
                    *lapCount += 1;
                else if (uint(channel) > *lapCount)
                    *lapCount = uint(channel);
            }
            best = event;
            last = channel;
        } else if (lapCount && last == Vek3Enum::QSTOP && isLap && uint(channel) > *lapCount && lapAllowed(channel)
                   && inGroup(*event)) {
            *lapCount = uint(channel);
        }
    });
    return best;
}

// Goes through the candidates in list order and lets each match replace the one before, so the
// latest remains. Its keys are id, bib, logical channel and flags; the record's run, range and aux
// values play no part.
EventsListModelEx::EventPtr EventsListModelEx::findLastMatch(const EventInfo &info) const
{
    std::shared_lock<std::shared_mutex> reading(EventFields::guard());
    const int count = m_slots.size();
    const Scan test(info, searchForerunnerMode(), m_race);
    EventPtr match;
    visitCandidates(m_slots, info.bibNumber, count, [&](const EventPtr &event) {
        if (!idAndBibPass(*event, info))
            return;
        if (info.logicalChannel != Vek3Enum::QNO_LOGICAL_CHANNEL
            && !sameKey(event->getLogicalChannel(), info.logicalChannel))
            return;
        if (flagsPass(event->getFlag(), test.required, test.excluded, info.anyFlags, info.notAllFlags))
            match = event;
    });
    return match;
}

// Run 1 never uses the reference, nor does a run the groups model does not know. findStart asks
// this before it sets its masks, as the answer also decides which flags rule out a start.
bool EventsListModelEx::riduzorevReferenceApplies(int run, bool riduzorevReference) const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return riduzorevReference && program && program->usesRiduzorevReferenceTime() && run != 1 && groupsLookup()
        && groupsLookup()->exist(uint(run));
}

// Finds the start that a passage's time counts from. An event given overrides bib, run and id. The
// start is then looked up under one of three numbers: the competitor's bib, the number of their
// group, or their reference number in a Riduzorev run. Bib 0 or run 0 finds nothing.
EventsListModelEx::EventPtr EventsListModelEx::findStart(const QVariant &idEvent, int bibNumber, int run,
                                                         const EventPtr &event, bool groupStarts,
                                                         bool riduzorevReference, boost::optional<uint> *group,
                                                         qint64 excludedFlags)
{
    if (group)
        *group = boost::none;
    const ModelProgram &answers = ModelProgram::of(m_race);
    EventInfo info;
    // Single starts are searched backward from the event, so the nearest start before the passage
    // comes first. Programs that start in groups search forward, and their range is not moved to
    // the event.
    initSearch(info, !answers.startsInGroups());
    if (event) {
        bibNumber = int(event->getBibNumber());
        run = int(event->getRun());
        if (!answers.startsInGroups())
            info.current = event;
    } else {
        info.idEvent = idEvent;
    }
    if (bibNumber == 0 || run == 0)
        return EventPtr();
    const bool riduzorev = riduzorevReferenceApplies(run, riduzorevReference);
    info.excludedFlags = (answers.keepsMarkedEvents() || riduzorev) ? NOT_VALID : NOT_VALID_OR_ABSENT;
    info.excludedFlags |= excludedFlags;
    // Ties the start to the event's own kind: a forerunner's passage does not take a competitor's
    // start, nor the other way round.
    if (event) {
        if (event->getFlag() & FORERUNNER_FLAG)
            info.requiredFlags |= FORERUNNER_FLAG;
        else
            info.excludedFlags |= FORERUNNER_FLAG;
    }
    info.logicalChannel = Vek3Enum::QSTART;
    info.bibNumber = quint32(bibNumber);
    info.run = quint32(run);
    if (answers.takesPartnerTimes())
        info.idEvent = QVariant();
    if (answers.startsInGroups()) {
        // With a valid id Scan would pass over the bib, but here the bib is the key, as it carries
        // the group.
        info.idEvent = QVariant();
        GroupsListModelEx *groups = groupsLookup();
        const boost::optional<uint> bibGroup = groups ? groups->getGroup(uint(bibNumber), uint(run)) : boost::none;
        if (!groupStarts) {
            if (!bibGroup)
                return EventPtr();
            // A group's start is stored under the group number plus one: group 0 under bib 1,
            // group 3 under bib 4. Without the shift group 0 would give bib 0, which a search
            // reads as no bib named.
            info.bibNumber = quint32(*bibGroup + 1);
            if (group)
                *group = uint(*bibGroup);
            return findNextCached(info, event);
        }
        // The group-start cache: the start last found per run and group.
        EventPtr best;
        // Holds the competitor's group or nothing, so the loop runs once at most. Without a group
        // the result is null and *group stays none.
        const QVector<int> bibGroups = bibGroup ? QVector<int>{int(*bibGroup)} : QVector<int>();
        for (int g : bibGroups) {
            try {
                info.bibNumber = quint32(g + 1);
                // Held through the check and the search, so two threads do not fill the same entry
                // at once. The searches below take the EventFields guard inside this mutex; code
                // that holds the guard must not take this mutex, or the two could deadlock.
                QMutexLocker locker(&groupStartCacheMutex);
                const bool cached = std::size_t(run) < CACHED_RUNS;
                EventPtr candidate;
                if (cached) {
                    // The list's current version of the cached start: an
                    // annulment replaces the event in its slot.
                    const EventPtr &cachedStart = groupStartCache[std::size_t(run)][uint(g)];
                    const EventPtr entry = cachedStart ? getEventByRowIndex(cachedStart->getRowIndex()) : EventPtr();
                    // The cached start counts only if the event now in its row is still a start of
                    // this group and run and passes the masks. Otherwise candidate stays null, and
                    // the search below replaces the entry.
                    if (entry && !(entry->getFlag() & ANN_FLAG) && sameKey(entry->getBibNumber(), info.bibNumber)
                        && entry->getLogicalChannel() == 0 && sameKey(entry->getRun(), info.run)
                        && !(entry->getFlag() & info.excludedFlags))
                        candidate = entry;
                }
                if (!candidate) {
                    EventInfo whole = info;
                    // Without a current event findNext takes the position as lost and reads the
                    // whole list. The record is a forward one, so it is read from the end and the
                    // latest start of the group is found.
                    whole.current.reset();
                    candidate = findNext(whole, true);
                }
                if (candidate) {
                    if (cached)
                        groupStartCache[std::size_t(run)][uint(g)] = candidate;
                    if (!best || !candidate->getTicks()
                        || (best->getTicks() && *candidate->getTicks() < *best->getTicks()))
                        best = candidate;
                }
            } catch (const std::exception &caught) {
                Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::findStart",
                                                   __FILE__, __LINE__);
            }
        }
        if (group && !bibGroups.isEmpty())
            *group = uint(bibGroups.first());
        return best;
    }
    // In a Riduzorev run the competitor starts on the start of its
    // reference number.
    if (riduzorev && startingListModel) {
        // A competitor with bib 57 and reference 12 is searched under 12; without an entry or a
        // reference the own bib stays.
        const auto element = startingListModel->getElement(bibNumber, run);
        if (element && element->getReference())
            info.bibNumber = quint32(*element->getReference());
    }
    if (group) {
        // Uses the record's bib, which may be the reference number by now, so the group returned
        // belongs to the start that is searched.
        if (GroupsListModelEx *groups = groupsLookup())
            *group = groups->getGroup(info.bibNumber, uint(run));
    }
    return findNextCached(info, event);
}

// Remembers, per reference row and channel, the row found last. The key holds neither bib nor
// masks, and the list may have changed since, so a remembered row is only a hint: its event must
// pass the record's keys again before it is returned, else a full search follows.
EventsListModelEx::EventPtr EventsListModelEx::findNextCached(const EventInfo &info, const EventPtr &reference)
{
    const bool usable = reference && sameKey(reference->getRun(), info.run);
    // Row 0 also stands for no reference here, but the memo is then neither read nor written,
    // since usable is false.
    const MemoKey key(reference ? reference->getRowIndex() : 0, info.logicalChannel, 0);
    if (usable) {
        qint64 memo = -1;
        {
            // Released before getEventByRowIndex takes the EventFields guard, so the two locks are
            // not held together.
            std::lock_guard<std::mutex> locker(m_searchMemoMutex);
            const auto found = searchMemo.find(key);
            if (found != searchMemo.end())
                memo = found->second;
        }
        if (memo >= 0) {
            const EventPtr hit = getEventByRowIndex(memo);
            if (hit && (info.bibNumber == 0 || sameKey(hit->getBibNumber(), info.bibNumber))
                && (info.logicalChannel == Vek3Enum::QNO_LOGICAL_CHANNEL
                    || sameKey(hit->getLogicalChannel(), info.logicalChannel))
                && (info.run == 0 || sameKey(hit->getRun(), info.run))
                && flagsPass(hit->getFlag(), info.requiredFlags, info.excludedFlags, info.anyFlags, info.notAllFlags)
                && (info.physicalChannel == Vek3Enum::QNO_PHYSICAL_CHANNEL
                    || sameKey(hit->getPhysicalChannel(), info.physicalChannel)))
                return hit;
        }
    }
    const EventPtr found = findNext(info, true);
    if (!usable)
        return found;
    std::lock_guard<std::mutex> locker(m_searchMemoMutex);
    if (!found) {
        // A row remembered earlier no longer matches, so it goes; later calls need not test it
        // again.
        searchMemo.erase(key);
        return found;
    }
    searchMemo[key] = found->getRowIndex();
    // Brings the reference's remembered rows for lower channels in line with those of the event
    // found. If channel 3 from row 20 finds row 14, the entries of row 20 for channels 0, 1 and 2
    // take over those of row 14, where both exist. A search for channel 0 changes nothing.
    for (quint32 channel = 0; channel < info.logicalChannel && channel < Vek3Enum::QMAX_LAP_NUMBER; ++channel) {
        const auto own = searchMemo.find(MemoKey(found->getRowIndex(), channel, 0));
        const auto referenced = searchMemo.find(MemoKey(reference->getRowIndex(), channel, 0));
        if (own != searchMemo.end() && referenced != searchMemo.end())
            referenced->second = own->second;
    }
    return found;
}

// Looks for the finish of a bib and run, first in the likely direction and then, through wrap, on
// the other side. The search begins at the event itself, so a finish that passes the tests is its
// own answer.
EventsListModelEx::EventPtr EventsListModelEx::findStop(const QVariant &idEvent, int bibNumber, int run,
                                                        const EventPtr &event, const boost::optional<qint64> &aux)
{
    EventInfo info;
    if (event) {
        // From a start the finish lies later in the list.
        initSearch(info, event->getLogicalChannel() != Vek3Enum::QSTART);
        bibNumber = int(event->getBibNumber());
        run = int(event->getRun());
        info.current = event;
    } else {
        initSearch(info, true);
        info.idEvent = idEvent;
    }
    if (bibNumber == 0 || run == 0)
        return EventPtr();
    info.bibNumber = quint32(bibNumber);
    info.run = quint32(run);
    info.excludedFlags = NOT_VALID;
    // None accepts finishes with any aux value; a value given also refuses finishes that have
    // none.
    info.aux = aux;
    info.logicalChannel = Vek3Enum::QSTOP;
    return findNext(info, true);
}

// Without an event this is the last match in the list for the bib, run and channel given. With
// one, those keys come from the event, and the nearest match before it is preferred to the nearest
// one after it.
EventsListModelEx::EventPtr EventsListModelEx::findPrevious(const QVariant &idEvent, int bibNumber, int run,
                                                            int logicalChannel, const EventPtr &event,
                                                            qint64 requiredFlags, qint64 excludedFlags)
{
    EventInfo info;
    initSearch(info, true);
    info.requiredFlags = requiredFlags;
    info.excludedFlags = excludedFlags;
    if (!event) {
        info.idEvent = idEvent;
        info.bibNumber = quint32(bibNumber);
        info.run = quint32(run);
        info.logicalChannel = quint32(logicalChannel);
        return findNext(info, false);
    }
    const auto sameKind = [&](EventInfo &record) {
        record.requiredFlags = requiredFlags;
        record.excludedFlags = excludedFlags;
        record.bibNumber = quint32(event->getBibNumber());
        record.logicalChannel = quint32(event->getLogicalChannel());
        record.run = quint32(event->getRun());
    };
    sameKind(info);
    // Starts one row away so that the event does not find itself. For row 7 the rows 6 to 0 are
    // read, then 8 to the end. For row 0 move returns null, findNext finds nothing, and the search
    // goes on forward.
    info.current = move(event, -1);
    if (const EventPtr found = findNext(info, false))
        return found;
    // Turns the range round and clears the keys, so sameKind has to follow it.
    initSearch(info, false);
    sameKind(info);
    info.current = move(event, 1);
    return findNext(info, false);
}

Dal::EventFilter EventsListModelEx::raceQuery() const
{
    Dal::EventFilter filter;
    filter.idRace = m_idRace;
    return filter;
}

// Gives a query the forerunner rule that Scan gives the list searches: in the mode the bit is
// required and no longer excluded, outside it the bit is excluded. Bits the filter already has in
// its masks are kept.
void EventsListModelEx::applyForerunnerToQuery(Dal::EventFilter &filter) const
{
    qint64 excluded = filter.nandbit.value_or(0);
    if (searchForerunnerMode()) {
        filter.andbit = filter.andbit.value_or(0) | FORERUNNER_FLAG;
        excluded = (excluded & ~FORERUNNER_FLAG) | USED_FORERUNNER_FLAG;
    } else {
        excluded |= FORERUNNER_FLAG;
    }
    filter.nandbit = excluded;
}

namespace {

// The order matters: a program that keeps marked events gets the narrowest exclusion even if it
// also races heats.
qint64 queryExcludedFlags(const ModelProgram &answers)
{
    if (answers.keepsMarkedEvents())
        return NOT_VALID;
    if (answers.racesHeats())
        return NOT_VALID_OR_SPEED_SWIMMING;
    return NOT_VALID_OR_SPEED;
}

} // namespace

// Asks the stored events, not the list. The first parameter is not used, and an event given
// supplies bib and run but not the channel. Of several matches the earliest is asked for, where
// queryEvents passes false.
EventsListModelEx::EventPtr EventsListModelEx::findEvent(const QVariant &, int bibNumber, int run, int logicalChannel,
                                                         const EventPtr &event,
                                                         const boost::optional<qint64> &requiredFlags,
                                                         const boost::optional<qint64> &excludedFlags)
{
    if (event) {
        bibNumber = int(event->getBibNumber());
        run = int(event->getRun());
    }
    if (bibNumber == 0 || run == 0)
        return EventPtr();
    return storedMatch(bibNumber, run, logicalChannel, requiredFlags, excludedFlags, true);
}

EventsListModelEx::EventPtr EventsListModelEx::queryEvents(const QVariant &, const boost::optional<int> &bibNumber,
                                                           const boost::optional<int> &run,
                                                           const boost::optional<int> &logicalChannel,
                                                           const EventPtr &event,
                                                           const boost::optional<qint64> &requiredFlags,
                                                           const boost::optional<qint64> &excludedFlags)
{
    if (event)
        return storedMatch(int(event->getBibNumber()), int(event->getRun()), logicalChannel, requiredFlags,
                           excludedFlags, false);
    return storedMatch(bibNumber, run, logicalChannel, requiredFlags, excludedFlags, false);
}

// Builds the masks for both storedMatch and listedMatch, so a received event finds the same
// counterpart whether it is looked up in the store or in the list.
Dal::EventFilter EventsListModelEx::matchFilter(const boost::optional<int> &bibNumber,
                                                const boost::optional<int> &run,
                                                const boost::optional<int> &logicalChannel,
                                                const boost::optional<qint64> &requiredFlags,
                                                const boost::optional<qint64> &excludedFlags) const
{
    Dal::EventFilter filter = raceQuery();
    filter.BibNumber = bibNumber;
    filter.Run = run;
    filter.LogicalChannel = logicalChannel;
    filter.nandbit = queryExcludedFlags(ModelProgram::of(m_race));
    applyForerunnerToQuery(filter);
    // Added after the forerunner rule, which would otherwise take a caller's exclusion of
    // FORERUNNER_FLAG away again in the mode. nandbit has a value by then, so it can be read
    // directly.
    if (excludedFlags)
        filter.nandbit = *filter.nandbit | *excludedFlags;
    if (requiredFlags)
        filter.andbit = filter.andbit.value_or(0) | *requiredFlags;
    return filter;
}

EventsListModelEx::EventPtr EventsListModelEx::storedMatch(const boost::optional<int> &bibNumber,
                                                           const boost::optional<int> &run,
                                                           const boost::optional<int> &logicalChannel,
                                                           const boost::optional<qint64> &requiredFlags,
                                                           const boost::optional<qint64> &excludedFlags,
                                                           bool earliest) const
{
    return Biz::EventsBiz().findFirstEvent(matchFilter(bibNumber, run, logicalChannel, requiredFlags, excludedFlags),
                                           QStringList(), earliest);
}

// Answers findEvent's question from the slots, for a list being merged. It returns a copy, because
// handleRemoteEvent changes the flags of the event it gets, and the listed one must not change
// with it.
EventsListModelEx::EventPtr EventsListModelEx::listedMatch(int bibNumber, int run, int logicalChannel,
                                                           const boost::optional<qint64> &requiredFlags,
                                                           const boost::optional<qint64> &excludedFlags) const
{
    // Refuses the same keys as findEvent, so both ways agree that an event without bib or run has
    // no counterpart.
    if (bibNumber == 0 || run == 0)
        return EventPtr();
    const Dal::EventFilter filter = matchFilter(bibNumber, run, logicalChannel, requiredFlags, excludedFlags);
    const qint64 excluded = filter.nandbit.value_or(0);
    const qint64 required = filter.andbit.value_or(0);
    // The slots of a bib and run ascend, as RowIndex does in the file.
    for (const int row : m_slots.rowsOfBibRun(bibNumber, run)) {
        const EventPtr *held = m_slots.holderAt(row);
        const Entities::Event *event = held ? held->data() : nullptr;
        if (event && event->getBibNumber() == bibNumber && event->getRun() == run
            && event->getLogicalChannel() == logicalChannel && (event->getFlag() & excluded) == 0
            && (event->getFlag() & required) == required)
            return copyOfEvent(*event);
    }
    return EventPtr();
}

EventsListModelEx::EventPtr EventsListModelEx::get(int row) const
{
    // Logs the failure and throws it on, so the caller still has to deal with a row that cannot be
    // read.
    try {
        return rowAt(row);
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::get", __FILE__,
                                           __LINE__);
        throw;
    }
}

bool EventsListModelEx::getEventAtIndex(int index, EventPtr &event) const
{
    // The caller's pointer is overwritten in both cases: a false result leaves it null, not at its
    // former event.
    event = m_slots.at(index);
    return bool(event);
}

EventsListModelEx::EventPtr EventsListModelEx::getFirst() const
{
    return m_slots.at(0);
}

EventsListModelEx::EventPtr EventsListModelEx::getLast() const
{
    return m_slots.at(m_slots.size() - 1);
}

// Counts from the event's RowIndex and gives null past either end of the list, which findPrevious
// uses as the sign that there is no neighbour.
EventsListModelEx::EventPtr EventsListModelEx::move(const EventPtr &event, qint64 offset) const
{
    if (!event)
        return EventPtr();
    const qint64 row = event->getRowIndex() + offset;
    return row < 0 || row >= m_slots.size() ? EventPtr() : m_slots.at(int(row));
}

// Tries the slot of that number first and reads through the whole list only if the event there has
// another RowIndex. An index outside the list gives null, so a remembered row that no longer
// exists does no harm.
EventsListModelEx::EventPtr EventsListModelEx::getEventByRowIndex(qint64 rowIndex) const
{
    std::shared_lock<std::shared_mutex> reading(EventFields::guard());
    const int count = m_slots.size();
    if (rowIndex < 0 || rowIndex >= count)
        return EventPtr();
    const EventPtr atRow = m_slots.at(int(rowIndex));
    if (atRow && atRow->getRowIndex() == rowIndex)
        return atRow;
    for (int i = 0; i < count; ++i) {
        const EventPtr *event = m_slots.holderAt(i);
        if (event && *event && (*event)->getRowIndex() == rowIndex)
            return *event;
    }
    return EventPtr();
}

// Walks from the end, so the first event with OWNER_FLAG is the latest one; null when the list
// holds none.
EventsListModelEx::EventPtr EventsListModelEx::getLastOwnerEvent() const
{
    // The published slots, as every other search: the list's own rows take
    // an event stored on another thread only once the model thread runs.
    std::shared_lock<std::shared_mutex> reading(EventFields::guard());
    for (int i = m_slots.size() - 1; i >= 0; --i) {
        const EventPtr *event = m_slots.holderAt(i);
        if (event && *event && ((*event)->getFlag() & OWNER_FLAG))
            return *event;
    }
    return EventPtr();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
