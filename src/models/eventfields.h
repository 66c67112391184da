#pragma once
// The guard of the fields of the events the events model lists. Its searches
// walk the event slots from any thread without the list mutex, while a change
// (modifyEvent, an update's row index and date) writes a listed event in
// place: the writer holds the guard exclusively for the fields it writes, a
// search holds it shared for its walk. A thread that watches a listed event
// which other threads change reads its flags through flagsOf.
//
// Thread rules: any thread. Nothing else is taken while the guard is held.

#include "entities/event.h"

#include <shared_mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventFields {

std::shared_mutex &guard();

// The event's flags as its last change left them.
qint64 flagsOf(const Entities::Event &event);

// Every field of from written back onto the listed event to (a change rolled
// back), holding the guard like any other write of a listed event.
void putBack(Entities::Event &to, const Entities::Event &from);

} // namespace EventFields
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
