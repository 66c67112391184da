#pragma once
// The events of the open race as searches read them, without a lock, while
// the GUI thread appends: cells that never move. A slot holds a pointer to an
// immutable holder of one event pointer; appending fills the next slot and
// then publishes the new size, replacing swaps a slot's holder. A holder
// that was replaced is kept until the cells are destroyed, so a reader that
// loaded it a moment before still copies a valid event pointer.
//
// The bib index lists, per bib number, the slots that held an event of that
// bib, ascending, so a search for one bib visits a few slots, not the list;
// a second index does the same per bib and run, so the walks over a bib's
// earlier runs (base times, penalties) do not grow with the bib's runs.
//
// Invariants: a reader sees at most size() cells, each holding an event
// (never half written); segments are allocated once and never move; every
// slot below size() is listed under its event's bib (a slot may stay listed
// under a bib or run its event no longer has: readers test the event).
//
// Thread rules: size, at, holderAt, rowsOfBib and rowsOfBibRun from any thread; put, reset and the
// destructor from one writer at a time (the model's list mutex serialises
// them). The index has a mutex of its own, held for no other call.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <boost/container/small_vector.hpp>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventSlots
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    // A bib's slots: a few in a race, so they stay off the heap.
    using Rows = boost::container::small_vector<int, 16>;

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
    // The holder of slot i without a copy of its pointer (null as at): it
    // stays valid while the cells live, so a scan tests events without
    // touching their reference counts and copies only the one it returns.
    const EventPtr *holderAt(int i) const;

    // Fills slot i (i <= size()); i == size() appends and publishes the new
    // size. False when the cells are full.
    bool put(int i, const EventPtr &event);
    // The cells become the list, in its order.
    void reset(const Entities::EntityList<Entities::Event> &list);
    // The slots listed under this bib number, ascending.
    Rows rowsOfBib(qint64 bibNumber) const;
    // The slots listed under this bib number and run, ascending.
    Rows rowsOfBibRun(qint64 bibNumber, qint64 run) const;

private:
    void indexBib(int i, const EventPtr &event);

    struct Segment
    {
        std::array<std::atomic<const EventPtr *>, SEGMENT_SIZE> cells;
        Segment();
    };

    std::array<std::atomic<Segment *>, MAX_SEGMENTS> m_segments;
    std::atomic<int> m_size{0};
    std::vector<std::unique_ptr<const EventPtr>> m_retired;
    mutable std::mutex m_bibMutex;
    std::unordered_map<qint64, std::vector<int>> m_bibRows;
    struct BibRunHash
    {
        std::size_t operator()(const std::pair<qint64, qint64> &key) const
        {
            return std::hash<qint64>()(key.first * 1000003 ^ key.second);
        }
    };
    std::unordered_map<std::pair<qint64, qint64>, std::vector<int>, BibRunHash> m_bibRunRows;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
