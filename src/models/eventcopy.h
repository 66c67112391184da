#pragma once
// Events made from other events or from QML maps, for the events model.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QVariantMap>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// A new idEvent: a UUID without braces.
QString newEventId();

// Every field of from onto to (its id and RowIndex too).
void assignEvent(Entities::Event &to, const Entities::Event &from);

// A new event object with every field of event (its id and RowIndex too).
Entities::EntityPtr<Entities::Event> copyOfEvent(const Entities::Event &event);

// A new event from the map's keys ("idEvent" to "idRace", the role names);
// absent keys keep the defaults. Numbers that do not convert become 0 and
// are set; "idRace" becomes a race entity with that key.
Entities::EntityPtr<Entities::Event> eventFromMap(const QVariantMap &map);

// The map's keys other than "idEvent" onto event, as eventFromMap reads them.
void applyEventMap(Entities::Event &event, const QVariantMap &map);

// The map's "idEvent" (a QVariant inside a QVariant unwrapped).
QVariant eventIdOfMap(const QVariantMap &map);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
