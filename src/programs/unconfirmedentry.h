#pragma once
// Leaving a timing page waits for the entry under way: while a worker's key
// control runs one, the entry shows its error and the operator is told to
// confirm it first.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class KeyControl;

// True when an entry runs and leaving is refused; GUI thread.
bool refuseUnconfirmedEntry(KeyControl &control);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
