#pragma once
// The events of the open race as searches read them, without a lock, while
// the GUI thread appends: cells that never move. A slot holds a pointer to an
// immutable holder of one event pointer; appending fills the next slot and
// then publishes the new size, replacing swaps a slot's holder. A holder
// that was replaced is kept until the cells are destroyed, so a reader that
// loaded it a moment before still copies a valid event pointer.
//
// Invariants: a reader sees at most size() cells, each holding an event
// (never half written); segments are allocated once and never move.
//
// Thread rules: size and at from any thread; put, reset and the destructor
// from one writer at a time (the model's list mutex serialises them).

#include "entities/entityptr.h"
#include "entities/event.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventSlots
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    static constexpr int SEGMENT_BITS = 12;
    static constexpr int SEGMENT_SIZE = 1 << SEGMENT_BITS;
    static constexpr int MAX_SEGMENTS = 4096; // 16.7 million events

    EventSlots();
    ~EventSlots();
    EventSlots(const EventSlots &) = delete;
    EventSlots &operator=(const EventSlots &) = delete;

    int size() const { return m_size.load(std::memory_order_acquire); }
    // The event of slot i; null outside 0 .. size() - 1.
    EventPtr at(int i) const;

    // Fills slot i (i <= size()); i == size() appends and publishes the new
    // size. False when the cells are full.
    bool put(int i, const EventPtr &event);
    // The cells become the list, in its order.
    void reset(const Entities::EntityList<Entities::Event> &list);

private:
    struct Segment
    {
        std::array<std::atomic<const EventPtr *>, SEGMENT_SIZE> cells;
        Segment();
    };

    std::array<std::atomic<Segment *>, MAX_SEGMENTS> m_segments;
    std::atomic<int> m_size{0};
    std::vector<std::unique_ptr<const EventPtr>> m_retired;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
