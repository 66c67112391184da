#pragma once
// An input fed to the programs again, on the road a new input takes: a new
// journal row first, so a crash before a program takes it leaves it for the
// intake's replay, then the front of its raw-event buffer (which wakes the
// running worker). Any thread; the buffer's rules are raweventslistmodel.h's.

#include "entities/entityptr.h"
#include "entities/event.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// A new input with from's race, Ticks, physical channel, radio speed and device, and
// the given logical channel, journaled and put at the front of buffer (at
// its back when atFront is false). False when the journal refused it: it is
// put in all the same (timed now, but a crash before it is taken loses it).
bool pushJournaledInput(int buffer, const Entities::EntityPtr<Entities::Event> &from, qint64 logicalChannel,
                        bool atFront = true);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
