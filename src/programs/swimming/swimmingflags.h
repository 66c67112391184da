#pragma once
// The event flag bits and impulse kinds the swimming worker writes and reads.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SwimmingFlags {

constexpr qint64 START_BIT = 1;
constexpr qint64 LAP_BIT = 2;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 AUX_BIT = 8;
// Marks a manual-button impulse (low word).
constexpr qint64 MANUAL_BUTTON = 0x10;
constexpr qint64 ANN = 32;
constexpr qint64 KEYB = 64;
constexpr qint64 NP = 128;
constexpr qint64 NA = 256;
constexpr qint64 SQ = 512;
constexpr qint64 SKIPPED = 0x8000;
// Stored through the events model.
constexpr qint64 OWNER = 0x20000;
constexpr qint64 SWIMMING_MANUAL = 0x2000000;
constexpr qint64 SWIMMING_AUTO = 0x4000000;
constexpr qint64 SWIMMING_3_MANUAL = 0x8000000;
constexpr qint64 SIDE_0 = 0x10000000;
constexpr qint64 SIDE_1 = 0x20000000;

// Impulse kinds, bits 32 to 36 of the flag.
constexpr int KIND_BALANCE = 1;
constexpr int KIND_FROM_MANUAL = 2;
constexpr int KIND_KEYBOARD = 4;
constexpr int KIND_TOUCH = 8;
constexpr int KIND_FURTHER_MANUAL = 16;
constexpr int KIND_SHIFT = 32;
constexpr qint64 KIND_MASK = 0x1F;
// A touch that counts whatever the rearm time (bit 37).
constexpr qint64 REARM_FREE = qint64(0x20) << 32;

// Two presses of a manual button closer than this are one.
constexpr qint64 DOUBLE_PRESS_TICKS = 100000;

} // namespace SwimmingFlags
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
