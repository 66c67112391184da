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
// On a journal row only: written as the input was taken, not yet handled by
// the intake. Above every bit of an event, and cleared before the row is
// dispatched.
constexpr qlonglong TAKEN = 0x100000000LL;
// On a taken row: taken while the intake was suspended (a race closing or
// opening), so kept for the next opening even if no race is open by the
// time the intake handles it.
constexpr qlonglong HELD = 0x200000000LL;
// On a buffered event: its program's worker was not running to choose its
// line (a course's passage), so the worker chooses it as it takes the event
// and clears the bit. Above every bit a stored event keeps.
constexpr qlonglong LINE_UNDECIDED = 0x400000000LL;

} // namespace EventFlags
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
