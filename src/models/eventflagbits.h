#pragma once
// The bits of an event's Flag word that the events model tests, and the masks
// its searches and queries build from them.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventBits {

constexpr qint64 START_BIT_FLAG = 1;
constexpr qint64 LAP_BIT_FLAG = 2;
constexpr qint64 STOP_BIT_FLAG = 4;
constexpr qint64 AUX_BIT_FLAG = 8;
constexpr qint64 SPEED_BIT_FLAG = 16;
constexpr qint64 ANN_FLAG = 32;
constexpr qint64 KEYB_FLAG = 64;
constexpr qint64 NP_FLAG = 128;
constexpr qint64 NA_FLAG = 256;
constexpr qint64 SQ_FLAG = 512;
constexpr qint64 AUTO_FLAG = 2048;
constexpr qint64 FG_FLAG = 4096;
constexpr qint64 EL_FLAG = 8192;
constexpr qint64 BT_EVENT_FLAG = 16384;
constexpr qint64 SKIPPED_FLAG = 32768;
constexpr qint64 OWNER_FLAG = 131072;
constexpr qint64 FORERUNNER_FLAG = 524288;
constexpr qint64 USED_FORERUNNER_FLAG = 1048576;
constexpr qint64 SKIPPED_LAP_FLAG = 4194304;
constexpr qint64 QWAS_LOCKED = 8388608;
constexpr qint64 SWIMMING_MANUAL_FLAG = 33554432;
constexpr qint64 SWIMMING_AUTO_FLAG = 67108864;
constexpr qint64 SWIMMING_3_MANUAL_FLAG = 134217728;
constexpr qint64 QPISTA_R = 536870912;
constexpr qint64 QPISTA_B = 1073741824;
constexpr qint64 TIME_LIMIT_EXCEEDED = 2147483648LL;
// Two-lane programs: a run that did not finish counts ten days, or a hundred
// with this bit.
constexpr qint64 HUNDRED_DAYS_FLAG = 268435456;
constexpr qint64 TEN_DAYS = 43200000000LL;
constexpr qint64 HUNDRED_DAYS = 432000000000LL;

// Annulled, skipped and skipped-lap events: the ones no search counts.
constexpr qint64 NOT_VALID = ANN_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG; // 4227104
constexpr qint64 NOT_VALID_OR_SPEED = NOT_VALID | SPEED_BIT_FLAG; // 4227120
constexpr qint64 NOT_VALID_OR_SPEED_SWIMMING = NOT_VALID_OR_SPEED | SWIMMING_MANUAL_FLAG; // 37781552
constexpr qint64 NOT_VALID_OR_ABSENT = NOT_VALID | NP_FLAG | NA_FLAG; // 4227488
// The status marks that best-runs mode finds and then drops.
constexpr qint64 MARKED_RUN = NP_FLAG | NA_FLAG | SQ_FLAG | FG_FLAG | EL_FLAG; // 13184

// The serial reason letter of an event's flags, the first that applies:
// 'a' annulled, 'S' skip, 'P' not started, 'A' not arrived, 'Q'
// disqualified, 'K' keyboard, else '0'.
constexpr char serialReasonOf(qint64 flags)
{
    return (flags & ANN_FLAG)       ? 'a'
        : (flags & SKIPPED_FLAG)    ? 'S'
        : (flags & NP_FLAG)         ? 'P'
        : (flags & NA_FLAG)         ? 'A'
        : (flags & SQ_FLAG)         ? 'Q'
        : (flags & KEYB_FLAG)       ? 'K'
                                    : '0';
}

// The raw-event buffer (0 start, 1 stop, 2 lap) an input of these flags
// goes back to; -1 for none.
constexpr int inputBufferOf(qint64 flags)
{
    return (flags & START_BIT_FLAG) ? 0 : (flags & STOP_BIT_FLAG) ? 1 : (flags & LAP_BIT_FLAG) ? 2 : -1;
}

} // namespace EventBits
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
