#pragma once
// The Bluetooth link's event message (protoVek3::EvtRaceEvent) of one timing
// event, both ways, and the speed text of its fields 16 to 18.
//
// Thread rules: none; pure functions.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QByteArray>
#include <QString>

namespace protoVek3 {
class EvtRaceEvent;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventProtobuf {

// Fields 1 to 15 and 19 to 27 of event (a wrapper only when its field is
// set); the message is filled, not cleared.
void write(const Entities::Event &event, protoVek3::EvtRaceEvent &message);

// A new event of the message's fields 2 to 15 and 19 to 27 (fields 16 to 18
// are not read), Flag with BT_EVENT_FLAG and OWNER_FLAG added; idEvent and
// race are left for the caller, who normalises id_event.
Entities::EntityPtr<Entities::Event> read(const protoVek3::EvtRaceEvent &message);

// "%07.3f" of speed, then the first three characters of unit right-aligned
// in three ("072.000kmh", "005.500 ms").
QByteArray speedText(double speed, const QByteArray &unit);

} // namespace EventProtobuf
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
