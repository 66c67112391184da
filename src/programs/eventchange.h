#pragma once
// What the programs' workers share about a changed event (see
// TimingProgram::eventChanged).

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {
namespace EventChange {

// The message of the program worker's queue that has it compute a run again.
constexpr int RECOMPUTE_MESSAGE = 14;

// An aux mark, or an annulled skip: no worker hears of its change.
bool isIgnored(const Entities::Event &event);

} // namespace EventChange
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
