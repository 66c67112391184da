#pragma once
// The programs' start-light poll: cyclic event 7 reads the start light every
// 100 ms, and the program mirrors its state and time text into its lamp
// signals, each only when it changed since the last poll.

#include <QPair>
#include <QString>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;

// The cyclic event the programs poll their start light on.
constexpr int START_LIGHT_POLL_EVENT = 7;

// Stops the poll, then starts it again with poll.
void startStartLightPoll(CyclicHandlerEx *handler, const std::function<void(unsigned)> &poll);
// Returns once no poll runs any more.
void stopStartLightPoll(CyclicHandlerEx *handler);

// What a poll found new against the last mirrored state and text (which it
// updates).
struct StartLightChange
{
    bool state = false;
    bool text = false;
};
StartLightChange updateStartLight(const QPair<QString, int> &shown, boost::optional<int> &lastState,
                                  boost::optional<QString> &lastText);

// The lamp on for a start-light state: 2 red; 3, 5 and 6 yellow; 4 green;
// none for any other.
enum class StartLightLamp { None, Red, Yellow, Green };
StartLightLamp startLightLamp(int state);

// The program's three lamp signals for state: the lit one true first, then
// the others false.
template <class Program>
void emitStartLightLamps(Program &program, int state)
{
    switch (startLightLamp(state)) {
    case StartLightLamp::Red:
        emit program.semaRedChanged(true);
        emit program.semaGreenChanged(false);
        emit program.semaYellowChanged(false);
        break;
    case StartLightLamp::Yellow:
        emit program.semaYellowChanged(true);
        emit program.semaRedChanged(false);
        emit program.semaGreenChanged(false);
        break;
    case StartLightLamp::Green:
        emit program.semaGreenChanged(true);
        emit program.semaRedChanged(false);
        emit program.semaYellowChanged(false);
        break;
    case StartLightLamp::None:
        emit program.semaYellowChanged(false);
        emit program.semaRedChanged(false);
        emit program.semaGreenChanged(false);
        break;
    }
}

// What a poll found changed, onto the program's page: the lamps when the
// state changed, the start light's text when it did.
template <class Program>
void emitStartLightChange(Program &program, const StartLightChange &change, const QPair<QString, int> &shown)
{
    if (change.state)
        emitStartLightLamps(program, shown.second);
    if (change.text)
        emit program.semaTimeChanged(shown.first);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
