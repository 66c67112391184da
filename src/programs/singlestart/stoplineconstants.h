#pragma once
// The queues, codes, masks, board commands and line forms that the stop
// worker's files share.

#include "models/eventflagbits.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace StopLine {

using namespace EventBits;

constexpr int START_QUEUE = 0;
constexpr int STOP_QUEUE = 2;
constexpr int STOP_BUFFER = 1;

// Codes of queue 2.
constexpr int NEW_BIB = 0;
constexpr int BIB_ENTRY = 1;
constexpr int REINIT = 4;
constexpr int REFRESH = 5;
constexpr int FINISH_CHANGED = 7;
constexpr int IMPULSE = 11;
constexpr int DECLARE_DNF = 12;

constexpr int STOP_EDIT_TIMER = 29;
constexpr unsigned long MESSAGE_SLICE_MS = 50;
// The cyclic handler's running time of the program, and the board's refresh of it.
constexpr int RUNNING_TIME_TASK = 0;
constexpr int BOARD_RUNNING_TIME_TASK = 5;

// Events with any of these bits are passed over by the searches.
constexpr qint64 FINISH_MASK = SKIPPED_LAP_FLAG | SKIPPED_FLAG | ANN_FLAG | SPEED_BIT_FLAG;
constexpr qint64 FINISH_MASK_WITH_SPEED = SKIPPED_LAP_FLAG | SKIPPED_FLAG | ANN_FLAG;
constexpr qint64 GROUP_START_MASK = FINISH_MASK | NP_FLAG;
constexpr qint64 REPRINT_MASK = FINISH_MASK | NP_FLAG | NA_FLAG;
constexpr qint64 DNF_CHECK_MASK = FINISH_MASK | FORERUNNER_FLAG;
constexpr qint64 DNF_FLAGS = STOP_BIT_FLAG | NA_FLAG;
// A finish keeps only these bits when the operator clears its flags.
constexpr qint64 KEPT_HIGH_BITS = qint64(0xFC00000000000000ULL);

// Board commands and display modes.
constexpr int SELECT_COMMAND = 513;
constexpr int RUNNING_TIME_COMMAND = 512;
constexpr int FINISH_COMMAND = 128;
constexpr int WITHOUT_TIME_COMMAND = 37;
constexpr int CLEAR_COMMAND = 64;
constexpr int DNF_LINE_COMMAND = 66;
constexpr int NO_DISPLAY_MODE = 8;

// Serial reasons.
constexpr char REASON_FINISH = '0';
constexpr char REASON_ANNULLED = 'a';
constexpr char REASON_DNF = 'A';

// Printer line forms.
constexpr int FINISH_FORM = 0;
constexpr int ANNULLED_FORM = 1;
constexpr int DNF_FORM = 3;

constexpr int MAX_BIB = 59999;
constexpr int MAX_RUN = 999;

} // namespace StopLine
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
