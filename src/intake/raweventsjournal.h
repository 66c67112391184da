#pragma once
// Requests to the raw-events journal from outside the intake: a row for an
// event made elsewhere, the confirmation of rows whose events were
// discarded. The journal belongs to the intake worker's thread, so each
// request is queued there, behind what was asked before; without an intake
// worker a store of the calling thread does the work at once.
//
// Thread rules: any thread; never waits for the intake worker. Failures are
// logged.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace RawEventsJournal {

void add(const Entities::EntityPtr<Entities::Event> &row);
// ids: idEvent values; rows that do not exist are passed over.
void confirm(const QVariantList &ids);

} // namespace RawEventsJournal
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
