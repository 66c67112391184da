#pragma once
// The printer's lines for the changes the events model announces on its
// road: which line kind and which parts of the time each reason prints, the
// athlete's result after it, and the judges' corrections.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventRoad;
class Printer;
struct EventNotice;

// Prints the lines of one change.
void printEventNotice(Printer &printer, const EventNotice &notice);

// Subscribes printer to road (again: the same subscription).
void subscribePrinter(EventRoad &road, Printer &printer);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
