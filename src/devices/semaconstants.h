#pragma once
// The start light's times and codes, shared by its source files.

#include "models/eventflagbits.h"

#include <QString>
#include <QVariant>

#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

namespace SemaConstants {

using Lock = std::lock_guard<std::recursive_mutex>;

// Tick time: 20 us.
constexpr qint64 SECOND = 50000;
constexpr qint64 MINUTE = 3000000;
constexpr qint64 HOUR = 180000000;
constexpr qint64 DAY = 4320000000LL;

// The cyclic event: identifier, period, window.
constexpr int CYCLIC_EVENT = 6;
constexpr uint TICK_MS = 100;
constexpr qint64 CYCLIC_WINDOW = 5000;

// A step's lamp command goes out this much ahead of its instant.
constexpr qint64 LEAD = 10000;
// An output armed ahead is switched back this long after its instant.
constexpr qint64 PULSE = 1500;
// The end marker is waited for in pauses while more than this remains.
constexpr qint64 END_WAIT_MARGIN = 1750;
constexpr int FLASH_MS = 30;
constexpr int FLASH_GAP_MS = 60;
constexpr int SERIAL_LIGHTS_MS = 20;
constexpr int PIXELS = 5;

// A manual start moves this much later with the device's hardware, more
// before the start clock has had a sequence.
constexpr qint64 HARDWARE_DELAY = 100000;
constexpr qint64 FIRST_HARDWARE_DELAY = 300000;

constexpr uint NEXT_START_FORMAT = 0x4025;
constexpr int NEXT_START_WIDTH = 18;
constexpr int NEXT_START_MS = 3000;
constexpr const char *NEXT_START_COLOR = "#007743";

// The start events the light stores: generated at the signal, and kept as
// skipped beside a start that already stands.
constexpr qint64 GENERATED_START = EventBits::START_BIT_FLAG | EventBits::AUTO_FLAG;
constexpr qint64 SKIPPED_START = EventBits::START_BIT_FLAG | EventBits::SKIPPED_FLAG | EventBits::SKIPPED_LAP_FLAG;
// Printed before a PC-online competitor's start.
constexpr const char *START_SEPARATOR = "\r\n======================\r\n";

// A value that unsets a property: null or empty text.
inline bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

// The flags a competitor's start search leaves out, by the race's program.
qint64 startSearchExclusion(RunningRace *race);

} // namespace SemaConstants
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
