#pragma once
// Journal rows that the raw-events journal refused while no intake worker
// existed to keep them (an input taken before the intake starts, or between
// two of its runs, on a full disk): kept in memory, in arrival order, until
// the next intake worker takes them into its own backlog and writes them once
// the journal takes writes. Bounded: past MAX_ROWS a row is refused and
// logged. The operator is told once per burst.
//
// Thread rules: any thread; never waits for another thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace WaitingJournalRows {

constexpr int MAX_ROWS = 100000;

// False when the bound is reached (logged).
bool keep(const Entities::EntityPtr<Entities::Event> &row);
// Every kept row, oldest first; none is kept afterwards.
QList<Entities::EntityPtr<Entities::Event>> takeAll();
int count();

} // namespace WaitingJournalRows
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
