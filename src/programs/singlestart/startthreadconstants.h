#pragma once
// The queues, codes, masks and line forms that the start worker's files share.

#include "models/eventflagbits.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace StartLine {

constexpr int START_QUEUE = 0;
constexpr int LAP_QUEUE = 1;
constexpr int STOP_QUEUE = 2;
constexpr int START_BUFFER = 0;

// Codes of queue 0.
constexpr int NEW_NUMBER = 0;
constexpr int NUMBER_ENTRY = 1;
constexpr int REINIT = 4;
constexpr int REFRESH = 5;
constexpr int SELECTION_CHANGED = 9;
constexpr int IMPULSE = 11;

constexpr int START_EDIT_TIMER = 27;
constexpr unsigned long MESSAGE_SLICE_MS = 50;
// The edit window is looked at once per tick of its software timer, so that
// the line is free for the next start as soon as the window ends.
constexpr unsigned long EDIT_SLICE_MS = 10;
constexpr unsigned long NOTICE_PAUSE_MS = 50;

using namespace EventBits;
constexpr qint64 WAS_LOCKED_FLAG = QWAS_LOCKED;
constexpr qint64 DNS_FLAGS = NP_FLAG | START_BIT_FLAG;
// A start keeps only these bits when the operator clears its flags.
constexpr qint64 KEPT_HIGH_BITS = qint64(0xFC00000000000000ULL);

// Events with any of these bits are passed over by the searches.
constexpr qint64 PLAIN_MASK = SKIPPED_LAP_FLAG | SKIPPED_FLAG | ANN_FLAG;
constexpr qint64 START_MASK = PLAIN_MASK | SPEED_BIT_FLAG;
constexpr qint64 FINISH_MASK = START_MASK | NA_FLAG;
constexpr qint64 DNS_CHECK_MASK = START_MASK | FORERUNNER_FLAG;

// Serial reasons.
constexpr char REASON_START = '0';
constexpr char REASON_SKIPPED = 'a';
constexpr char REASON_DNS = 'P';

// Printer line forms.
constexpr int START_FORM = 0;
constexpr int SKIPPED_FORM = 1;
constexpr int DNS_FORM = 2;
constexpr int GROUP_START_FORM = 11;

} // namespace StartLine
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
