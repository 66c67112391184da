#pragma once
// The queue, buffer, timers and entry keys that the lap worker's files
// share; masks, board commands, reasons and forms as on the finish line.

#include "programs/singlestart/stoplineconstants.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace LapLine {

using namespace StopLine;

constexpr int LAP_QUEUE = 1;
constexpr int LAP_BUFFER = 2;
// Codes of queue 1 beyond those of the finish line's queue.
constexpr int LAP_EDITED = 7;
constexpr int LAST_LAP_EDITED = 10;

constexpr int LAP_DISPLAY_TIMER = 19;
constexpr int LAP_EDIT_TIMER = 28;

constexpr qint64 RANK_CHECK_MASK = FINISH_MASK | NA_FLAG;
constexpr qint64 EARLIER_START_FLAG = 0x20000;

// The keys that end the lap line's entries: the finish line's, without and
// with the group-start fast bar.
constexpr quint64 ENTRY_KEYS = 0x13039F;
constexpr quint64 GROUP_ENTRY_KEYS = 0x130387;
constexpr quint64 MENU_KEY = quint64(1) << 33;
constexpr quint64 MORE_KEYS = 0x3E00000;

constexpr int SKIP_FORM = 7;
constexpr int MAX_LAP = 61440;

} // namespace LapLine
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
