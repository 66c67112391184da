/*
 * Runs the cyclic read of the start light and works out what each read changed. The caller keeps
 * the last state and text between polls; updateStartLight compares the new pair with them, and the
 * state then picks one lamp through startLightLamp.
 */
#include "programs/startlightpoll.h"

#include "race/cyclichandlerex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// From the start of the day, every 100 ms, a tick within 0.1 s after each
// period boundary.
constexpr qint64 POLL_START = 0;
constexpr qint64 POLL_REFERENCE_TICKS = 100;
constexpr uint POLL_PERIOD_MS = 100;
constexpr uint POLL_SLOT_RANGE = 0;
constexpr qint64 POLL_WINDOW_TICKS = 5000;

constexpr int RED = 2;
constexpr int YELLOW = 3;
constexpr int GREEN = 4;
constexpr int YELLOW_PIXEL = 5;
constexpr int YELLOW_PIXELS = 6;

} // namespace

void startStartLightPoll(CyclicHandlerEx *handler, const std::function<void(unsigned)> &poll)
{
    // Without a handler nothing is started, and poll is dropped unused.
    if (!handler)
        return;
    handler->stopCyclicEvent(START_LIGHT_POLL_EVENT);
    handler->startCyclicEvent(START_LIGHT_POLL_EVENT, POLL_START, POLL_REFERENCE_TICKS, POLL_PERIOD_MS,
                              POLL_SLOT_RANGE, poll, POLL_WINDOW_TICKS);
}

void stopStartLightPoll(CyclicHandlerEx *handler)
{
    if (handler)
        handler->stopCyclicEvent(START_LIGHT_POLL_EVENT);
}

StartLightChange updateStartLight(const QPair<QString, int> &shown, boost::optional<int> &lastState,
                                  boost::optional<QString> &lastText)
{
    StartLightChange change;
    // An empty lastState counts as a change, so the first poll reports the state whatever it is.
    // With 2 and "5" kept, a poll of 2 and "4" sets only change.text.
    if (!lastState || *lastState != shown.second) {
        lastState = shown.second;
        change.state = true;
    }
    if (!lastText || *lastText != shown.first) {
        lastText = shown.first;
        change.text = true;
    }
    return change;
}

StartLightLamp startLightLamp(int state)
{
    switch (state) {
    case RED:
        return StartLightLamp::Red;
    case YELLOW:
    case YELLOW_PIXEL:
    case YELLOW_PIXELS:
        return StartLightLamp::Yellow;
    case GREEN:
        return StartLightLamp::Green;
    // A state such as 0 or 1 lights no lamp, and emitStartLightLamps then puts all three out.
    default:
        return StartLightLamp::None;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
