#pragma once
// What the corrections of an event share: the printer's line kinds, the
// masks of their searches, the line bit of a logical channel and the log of
// a failure. Included by the events model's correction files only.

#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventEdits {

using namespace EventBits;

constexpr qint64 SKIPS = SKIPPED_FLAG | SKIPPED_LAP_FLAG;
constexpr qint64 REINSTATED = ANN_FLAG | SKIPS; // 4227104
constexpr qint64 NOT_VALID_ON_CHANNEL = ANN_FLAG | SPEED_BIT_FLAG | SKIPS; // 4227120
constexpr qint64 NOT_VALID_OR_FORERUNNER = REINSTATED | FORERUNNER_FLAG; // 4751392
constexpr qint64 NOT_VALID_IN_RUN = NOT_VALID_ON_CHANNEL | FORERUNNER_FLAG; // 4751408
constexpr qint64 NOT_A_TIMED_FINISH = NOT_VALID_IN_RUN | NP_FLAG | NA_FLAG; // 4751792
constexpr qint64 SWIMMING_ORIGIN = SWIMMING_MANUAL_FLAG | SWIMMING_3_MANUAL_FLAG;
constexpr qint64 LINE_BITS = START_BIT_FLAG | LAP_BIT_FLAG | STOP_BIT_FLAG;

// The message queue of the programs other than single start and its codes.
constexpr int PROGRAM_QUEUE = 3;
constexpr int EVENT_CHANGED = 13;
constexpr int START_CHANGED = 14;

// One day in ticks.
constexpr qint64 DAY = 4320000000LL;

inline void logFailure(const std::exception &caught, const char *function, const char *file, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, file, line);
}

constexpr qint64 lineBitOf(qint64 logicalChannel)
{
    return logicalChannel == Vek3Enum::QSTART ? START_BIT_FLAG
        : logicalChannel == Vek3Enum::QSTOP   ? STOP_BIT_FLAG
                                              : LAP_BIT_FLAG;
}

// An event searched for on behalf of edited keeps to edited's origin in a
// swimming race: the manual bits edited carries are required, the others
// excluded.
inline void sameSwimmingOrigin(qint64 editedFlags, qint64 &required, qint64 &excluded)
{
    required |= editedFlags & SWIMMING_ORIGIN;
    excluded |= SWIMMING_ORIGIN & ~editedFlags;
}

} // namespace EventEdits
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
