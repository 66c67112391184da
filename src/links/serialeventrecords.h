#pragma once
// The serial link's records for the changes the events model announces on
// its road: which reason letter each change sends, and whether the bib's
// whole run follows.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventRoad;
class Serial;
struct EventNotice;

// Sends the records of one change.
void sendEventNotice(Serial &serial, const EventNotice &notice);

// Subscribes serial to road (again: the same subscription).
void subscribeSerial(EventRoad &road, Serial &serial);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
