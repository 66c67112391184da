#pragma once
// One impulse stored as several rows (a start for each lane or track it
// starts): the store refuses a second row under the same input id, so after
// each row the impulse takes a fresh id.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;

// The stored row, or null when the store refused it (the id is then kept).
Entities::EntityPtr<Entities::Event> storeImpulseRow(EventsListModelEx &model, int bib,
                                                     const Entities::EntityPtr<Entities::Event> &impulse, int run,
                                                     qint64 flags);
// The same as a skipped row.
Entities::EntityPtr<Entities::Event> skipImpulseRow(EventsListModelEx &model,
                                                    const Entities::EntityPtr<Entities::Event> &impulse, int run,
                                                    qint64 flags);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
