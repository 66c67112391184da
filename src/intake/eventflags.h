#pragma once
// Flag bits an event carries on its way through the raw-event buffers; the
// intake and the buffers share them.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventFlags {

// On a buffered event: the line that was locked when it came.
constexpr qlonglong LOCKED_START = 1;
constexpr qlonglong LOCKED_LAP = 2;
constexpr qlonglong LOCKED_STOP = 4;
// Cleared as an event enters a buffer.
constexpr qlonglong CONFIRMED = 0x200000;

} // namespace EventFlags
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
