#pragma once
// Requests to the raw-events journal from outside the intake: a row for an
// event made elsewhere, the confirmation of rows whose events were
// discarded. A row is written at once on the calling thread (TakenInputs),
// so no crash or state of the intake can lose the event; only a row the
// journal refuses then is queued to the intake worker, which keeps it until
// the journal takes it (without an intake worker it waits for the next one,
// WaitingJournalRows). Confirmations are queued to the intake worker,
// behind what was asked before; without an intake worker a store of the
// calling thread does the work at once.
//
// Thread rules: any thread; never waits for the intake worker. Failures are
// logged.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QVariantList>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace RawEventsJournal {

// keepOpen false: the store is closed again before the call returns (a pool
// thread must not keep one past its job).
void add(const Entities::EntityPtr<Entities::Event> &row, bool keepOpen = true);
// ids: idEvent values; rows that do not exist are passed over.
void confirm(const QVariantList &ids);
// The ticks of the event's journal row (the time its input came with); none
// without a row or a journal. Opens a store of the calling thread: for the
// rare event that lost its time.
boost::optional<qint64> ticksOf(const QVariant &idEvent);

} // namespace RawEventsJournal
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
