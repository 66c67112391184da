#pragma once
// The codes the show-jumping worker's files share: queue messages, event
// flags, channels, board commands, printer forms and keys.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ShowJumpingCodes {

// Message queue of the worker.
constexpr int QUEUE = 3;
constexpr int WAKE_ONLY = -1;
constexpr int EVENT_MESSAGE = 11;
constexpr int NEXT_RIDER_MESSAGE = 12;
constexpr int REFRESH_MESSAGE = 13;

// Event flags.
constexpr qint64 START_BIT = 1;
constexpr qint64 LAP_BIT = 2;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 AUX_BIT = 8;
constexpr qint64 SPEED = 16;
constexpr qint64 NOT_ARRIVED_BIT = 256;
constexpr qint64 ANNULLED = 32;
constexpr qint64 TABLE_C_PHASE1 = 0x4000000LL;
constexpr qint64 TABLE_C_PHASE2 = 0x8000000LL;
constexpr qint64 OUT_AFTER_PHASE1 = 0x10000000LL;
constexpr qint64 MAX_TIME_PHASE1 = 0x20000000LL;
constexpr qint64 MAX_TIME_PHASE2 = 0x40000000LL;
constexpr qint64 TIME_LIMIT_BIT = 0x80000000LL;
constexpr qint64 CARRIED_LIMIT_BITS = 0xA0000000LL;

// Logical channels and event sources.
constexpr int START_CHANNEL = 0;
constexpr int COUNTDOWN_CHANNEL = 65524;
constexpr int STOP_CHANNEL = 65535;
constexpr int SECOND_START_CHANNEL = 65522;
constexpr int ANY_CHANNEL = 65531;
constexpr int RESUMED_CHANNEL = 65534;
constexpr int GENERATED_STOP = 0;
constexpr int GENERATED_START = 9;

// Runs above this one are second phases.
constexpr int FIRST_PHASE_LAST_RUN = 99;

// Board commands.
constexpr int BOARD_BIB = 37;
constexpr int BOARD_CLEAR = 64;
constexpr int BOARD_SET_BIB = 66;
constexpr int BOARD_RESULT = 128;
constexpr int BOARD_RUNNING_TIME = 512;
constexpr int BOARD_RESEND_SHOWN = 513;
constexpr int BOARD_RESEND_KIND = 8;

// Printer forms and time formats.
constexpr int PRINT_LINE = 0;
constexpr int PRINT_DELETED = 6;
constexpr uint SECONDS_FORMAT = 0x2000;

// Keys and timers.
constexpr int KEY_RETURN = 0x01000004;
constexpr int KEY_ENTER = 0x01000005;
constexpr int KEY_UP = 0x01000013;
constexpr int KEY_DOWN = 0x01000015;
constexpr int KEY_F1 = 0x01000030;
constexpr int KEY_F2 = 0x01000031;
constexpr int KEY_F3 = 0x01000032;
constexpr int KEY_F4 = 0x01000033;
constexpr int KEY_F5 = 0x01000034;
constexpr int KEY_BOARD = 0x0100003F;
constexpr int KEYPAD_TIMER = 8;
// The display timer of board group 0: its hold delays the group's next command.
constexpr int BOARD_DELAY_TIMER = 0;

constexpr qint64 TICKS_PER_SECOND = 50000;

// The printed count of riders started in a run: a translated printf format.
constexpr const char *STARTED_FORMAT = QT_TRANSLATE_NOOP("ShowJumpingThread", "Started run %2u:%5u");

} // namespace ShowJumpingCodes
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
