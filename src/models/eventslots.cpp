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
    if (i < 0 || i >= size())
        return EventPtr();
    const Segment *segment = m_segments[std::size_t(i >> SEGMENT_BITS)].load(std::memory_order_acquire);
    if (!segment)
        return EventPtr();
    const EventPtr *holder = segment->cells[std::size_t(i & (SEGMENT_SIZE - 1))].load(std::memory_order_acquire);
    return holder ? *holder : EventPtr();
}

bool EventSlots::put(int i, const EventPtr &event)
{
    const int count = m_size.load(std::memory_order_relaxed);
    if (i < 0 || i > count || i >= MAX_SEGMENTS * SEGMENT_SIZE)
        return false;
    auto &segmentSlot = m_segments[std::size_t(i >> SEGMENT_BITS)];
    Segment *segment = segmentSlot.load(std::memory_order_relaxed);
    if (!segment) {
        segment = new Segment;
        segmentSlot.store(segment, std::memory_order_release);
    }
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
    for (int i = 0; i < list.size(); ++i)
        put(i, list.at(i));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
