#pragma once
// The simple-stopwatch worker in least form: its state, its last
// stored and current events (none is set yet), and its check of an input
// against the running hippodrome sequence, which today answers
// acceptsSequenceInputs (no sequence is read yet).
//
// Thread rules: every member may be read and set from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/guarded.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SimpleStopwatchThread
{
public:
    // False refuses the input.
    bool checkHippodromeSequence(const Entities::EntityPtr<Entities::Event> &event) const
    {
        Q_UNUSED(event)
        return acceptsSequenceInputs;
    }

    std::atomic<int> state{0};
    std::atomic<bool> acceptsSequenceInputs{true};
    Guarded<Entities::EntityPtr<Entities::Event>> lastEvent;
    Guarded<Entities::EntityPtr<Entities::Event>> currentEvent;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
