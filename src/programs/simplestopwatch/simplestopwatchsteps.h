#pragma once
// What the stopwatch worker's files share: the role of a stored event, its
// output to the serial links, its derived times, and the constants of the
// loop's messages, channels and boards.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Application;
class EventsListModelEx;
struct Result;

namespace StopwatchSteps {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// The role bit of a split; laps, stops and starts have their own.
constexpr qint64 SPLIT_BIT = 0x20000000;
constexpr qint64 STOP_CHANNEL = Vek3Enum::QSTOP;
constexpr qint64 LAST_LAP = Vek3Enum::QMAX_LAP_NUMBER;
constexpr qint64 FIRST_SPLIT = 61441;
constexpr qint64 LAST_SPLIT = 65280;
constexpr int LAP_HOLD_TIMER = 14;
// Hold times are kept in hundredths of a second.
constexpr qint64 TICKS_PER_HUNDREDTH = 500;
constexpr int NO_CHANNEL = Vek3Enum::QNO_LOGICAL_CHANNEL;
constexpr int NO_MODE = Vek3Enum::NO_DISPLAY_MODE;
const char *const NO_RUN_COLOR = "#d29730";
constexpr int NO_RUN_MS = 3000;
// The line that opens a run's printout, on its own line.
const char *const HEADER_STARS = "************************\r\n";

// Board commands.
constexpr int BIB_WITHOUT_TIME = 37;
constexpr int RESULT_SHOWN = 128;
constexpr int RESULT_FOLLOW_UP = 129;
constexpr int RESULT_SECOND_FOLLOW_UP = 130;
constexpr int RUNNING_TIME = 512;
constexpr int PAGE_RESET = 513;

// The worker's queue and the codes its loops take.
constexpr int PROGRAM_QUEUE = 3;
constexpr int EVENT_WAITS = 11;
constexpr int WAKE_ONLY = -1;
constexpr int RESET = 12;
constexpr int RELOAD = 13;
constexpr int ANNULLED = 17;
// The time formats of the page and of the printer.
constexpr uint SHOWN_TIME_FORMAT = 0x2060;
constexpr uint PRINTED_TIME_FORMAT = 0x2000;

enum class Role { None, Start, Split, Lap, Stop };

// By the first role bit the event has, in this order.
Role roleOf(qint64 flag);
bool isAnnulled(const EventPtr &event);
bool isStop(const EventPtr &event);
Application *application();
// The event's records to the serial outputs with reason ('0' or 'a').
void sendEvent(const EventPtr &event, char reason);
// The derived times of event for its bib and run.
Result timesOf(EventsListModelEx &events, const EventPtr &event);

} // namespace StopwatchSteps
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
