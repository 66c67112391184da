#pragma once
// The display timer of a board group holds its next queued command back
// while a shown result stays on the boards.

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The group's next queued command is not held back any longer.
void endDisplayHold(int group);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
