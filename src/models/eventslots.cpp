/*
 * Keeps events in fixed segments of cells that readers can scan without a lock while one writer
 * fills or replaces them. Events enter through put: it lists the slot in the bib indexes, makes
 * sure the segment exists, swaps in a new holder and, for an append, raises the size last. reset
 * shrinks the size, trims the indexes and then feeds the new list through put. Readers go from the
 * size to the segment to the cell, with acquire loads that pair with the writer's releases.
 */
#include "models/eventslots.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

EventSlots::Segment::Segment()
{
    for (auto &slot : cells)
        slot.store(nullptr, std::memory_order_relaxed);
}

EventSlots::EventSlots()
{
    for (auto &segment : m_segments)
        segment.store(nullptr, std::memory_order_relaxed);
}

EventSlots::~EventSlots()
{
    for (auto &segment : m_segments) {
        Segment *owned = segment.load(std::memory_order_relaxed);
        if (!owned)
            continue;
        for (auto &slot : owned->cells)
            delete slot.load(std::memory_order_relaxed);
        delete owned;
    }
}

EventSlots::EventPtr EventSlots::at(int i) const
{
    const EventPtr *holder = holderAt(i);
    return holder ? *holder : EventPtr();
}

const EventSlots::EventPtr *EventSlots::holderAt(int i) const
{
    if (i < 0 || i >= size())
        return nullptr;
    // The high bits pick the segment and the low 12 bits the cell: slot 5000 is segment 1, cell
    // 904.
    const Segment *segment = m_segments[std::size_t(i >> SEGMENT_BITS)].load(std::memory_order_acquire);
    if (!segment)
        return nullptr;
    return segment->cells[std::size_t(i & (SEGMENT_SIZE - 1))].load(std::memory_order_acquire);
}

bool EventSlots::put(int i, const EventPtr &event)
{
    const int count = m_size.load(std::memory_order_relaxed);
    // A slot may be replaced or appended, but a gap is refused: with 10 events, i = 10 appends and
    // i = 11 returns false.
    if (i < 0 || i > count || i >= MAX_SEGMENTS * SEGMENT_SIZE)
        return false;
    // Listed before it is published, so a reader that sees the slot finds it.
    indexBib(i, event);
    auto &segmentSlot = m_segments[std::size_t(i >> SEGMENT_BITS)];
    Segment *segment = segmentSlot.load(std::memory_order_relaxed);
    if (!segment) {
        segment = new Segment;
        // Segment's constructor has set the cells to null before this release, so a reader that
        // gets the segment sees no garbage.
        segmentSlot.store(segment, std::memory_order_release);
    }
    // Cells above a shrunken size still have their holders, so an append after reset can retire
    // one too.
    const EventPtr *old = segment->cells[std::size_t(i & (SEGMENT_SIZE - 1))].exchange(new EventPtr(event),
                                                                                       std::memory_order_acq_rel);
    if (old)
        m_retired.emplace_back(old);
    if (i == count)
        m_size.store(count + 1, std::memory_order_release);
    return true;
}

void EventSlots::reset(const Entities::EntityList<Entities::Event> &list)
{
    // Shrinking first keeps readers inside cells that are filled.
    const int count = std::min(m_size.load(std::memory_order_relaxed), int(list.size()));
    m_size.store(count, std::memory_order_release);
    {
        // The slots kept stay listed until put lists their new events.
        std::lock_guard<std::mutex> locker(m_bibMutex);
        // Rows [3, 8, 12] cut at count 8 leave [3]; this works because listRow keeps them sorted.
        for (auto &entry : m_bibRows)
            entry.second.erase(std::lower_bound(entry.second.begin(), entry.second.end(), count), entry.second.end());
        for (auto &entry : m_bibRunRows)
            entry.second.erase(std::lower_bound(entry.second.begin(), entry.second.end(), count), entry.second.end());
    }
    for (int i = 0; i < list.size(); ++i)
        put(i, list.at(i));
}

EventSlots::Rows EventSlots::rowsOfBib(qint64 bibNumber) const
{
    std::lock_guard<std::mutex> locker(m_bibMutex);
    const auto found = m_bibRows.find(bibNumber);
    return found == m_bibRows.end() ? Rows() : Rows(found->second.begin(), found->second.end());
}

EventSlots::Rows EventSlots::rowsOfBibRun(qint64 bibNumber, qint64 run) const
{
    std::lock_guard<std::mutex> locker(m_bibMutex);
    const auto found = m_bibRunRows.find({bibNumber, run});
    return found == m_bibRunRows.end() ? Rows() : Rows(found->second.begin(), found->second.end());
}

namespace {

void listRow(std::vector<int> &rows, int i)
{
    // Appends arrive in rising order and take the short way; a replaced slot is searched for and
    // inserted once.
    if (rows.empty() || rows.back() < i) {
        rows.push_back(i);
        return;
    }
    const auto at = std::lower_bound(rows.begin(), rows.end(), i);
    if (at == rows.end() || *at != i)
        rows.insert(at, i);
}

} // namespace

void EventSlots::indexBib(int i, const EventPtr &event)
{
    if (!event)
        return;
    std::lock_guard<std::mutex> locker(m_bibMutex);
    listRow(m_bibRows[event->getBibNumber()], i);
    listRow(m_bibRunRows[{event->getBibNumber(), event->getRun()}], i);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
