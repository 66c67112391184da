// HandleEvents: the stop, lap and start branches of the dispatch. The open
// race's program may settle an input itself (its own rules, offered through
// IntakeImpulse) before the line's buffer takes it.

#include "intake/handleeventsdispatch.h"

#include "entities/vek3enum.h"
#include "intake/intakeprogram.h"
#include "intake/startlightdrive.h"
#include "models/eventslistmodelex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace IntakeDispatch;

namespace {

// The false-start inputs of the start light: red and blue lane, and the
// swimming lanes 3 and 4.
constexpr int FALSE_START_RED = 65527;
constexpr int FALSE_START_BLUE = 65528;
constexpr int FALSE_START_LANE_3 = 65529;
constexpr int FALSE_START_LANE_4 = 65530;

bool hasLockedBufferPerLine(const RunningRace &race)
{
    return IntakeProgram::of(&race).locksBufferPerLine();
}

} // namespace

// True comes back on each path, so the caller leaves the journal row alone; storeDirectly and
// recordSkip confirm it themselves.
bool HandleEvents::stopBranch(Dispatch &d)
{
    takeTypedNumber(d, STOP_KIND);
    // Without a locked buffer per line, a locked stop goes into the start line's locked buffer;
    // the stop flag passed along still marks its line.
    const int lockedBuffer = hasLockedBufferPerLine(*d.race) ? LOCKED_STOP_BUFFER : LOCKED_START_BUFFER;
    // The order matters: a locked line takes the input before the program is offered it, and the
    // stop buffer gets it only when the program answers Left.
    if (!putOnLockedLine(d, LOCKED_STOP_FLAG, lockedBuffer) && offerToProgram(d, STOP_KIND) == ImpulseTaken::Left) {
        putIntoBuffer(d, STOP_BUFFER);
        if (d.program)
            d.program->impulseBuffered(STOP_KIND);
        // False when a dual-timer lane holds the event: it is in the stop buffer all the same, but
        // not counted.
        d.counted = refreshStopRunningTime(d);
    }
    if (!d.quiet)
        d.application->soundBeepLow();
    updateSerialRunningTime(d);
    return true;
}

bool HandleEvents::lapBranch(Dispatch &d)
{
    takeTypedNumber(d, LAP_KIND);
    const int lockedBuffer = hasLockedBufferPerLine(*d.race) ? LOCKED_LAP_BUFFER : LOCKED_START_BUFFER;
    // A true from putFalseStart means the event is already in the lap buffer, so going on would
    // put it there twice. A false start therefore passes by the lap lock and the program's rules,
    // but still beeps below.
    if (!putFalseStart(d) && !putOnLockedLine(d, LOCKED_LAP_FLAG, lockedBuffer)) {
        const ImpulseTaken taken = offerToProgram(d, LAP_KIND);
        // Finished ends the branch without beep or serial running time; another answer than Left
        // skips only the buffer.
        if (taken == ImpulseTaken::Finished)
            return true;
        if (taken == ImpulseTaken::Left) {
            putIntoBuffer(d, LAP_BUFFER);
            if (d.program)
                d.program->impulseBuffered(LAP_KIND);
            d.counted = refreshLapRunningTime(d);
        }
    }
    beepLap(d);
    updateSerialRunningTime(d);
    return true;
}

bool HandleEvents::startBranch(Dispatch &d)
{
    takeTypedNumber(d, START_KIND);
    if (!putOnLockedLine(d, LOCKED_START_FLAG, LOCKED_START_BUFFER)
        && offerToProgram(d, START_KIND) == ImpulseTaken::Left) {
        putIntoBuffer(d, START_BUFFER);
        if (d.program)
            d.program->impulseBuffered(START_KIND);
        refreshStartRunningTime(d);
        // Unlike a stop or lap, a start has no lane that can hold it, so a buffered one is counted
        // unconditionally.
        d.counted = true;
    }
    if (!d.quiet)
        d.application->soundBeepHigh();
    updateSerialRunningTime(d);
    return true;
}

void HandleEvents::takeTypedNumber(Dispatch &d, int lineKind)
{
    if (!d.program || d.bib() != 0)
        return;
    // A 0 means no number was typed, and the event keeps its bib 0.
    if (const int number = d.program->takeTypedNumber(lineKind))
        d.event->setBibNumber(number);
}

ImpulseTaken HandleEvents::offerToProgram(Dispatch &d, int lineKind)
{
    // Left sends the input on to the line's own buffer.
    if (!d.program)
        return ImpulseTaken::Left;
    Impulse impulse(*this, d);
    return d.program->takeImpulse(impulse, lineKind);
}

bool HandleEvents::putFalseStart(Dispatch &d)
{
    const boost::optional<StartLightDrive::FalseStartLines> lines =
        StartLightDrive::installed().falseStartLines(*d.race);
    if (!lines)
        return false;
    const IntakeProgram &answers = IntakeProgram::of(d.race.data());
    const bool headToHead = answers.racesTwoTracks();
    const int channel = d.logicalChannel;
    // With two tracks, red on 3 and blue on 4, channel 3 becomes 65527 and 4 becomes 65528.
    // Without two tracks but with false starts on lanes, they become 65529 and 65530. A red line
    // on 5 then stays 5.
    int falseStart = 0;
    if (headToHead && channel == lines->red)
        falseStart = FALSE_START_RED;
    else if (headToHead && channel == lines->blue)
        falseStart = FALSE_START_BLUE;
    else if (channel == lines->red || (answers.falseStartsOnLanes() && (channel == 3 || channel == 4)))
        falseStart = channel == 3 ? FALSE_START_LANE_3 : (channel == 4 ? FALSE_START_LANE_4 : channel);
    else
        return false;
    // Changed before the put, so that the event is queued under its false-start channel.
    d.setLogicalChannel(falseStart);
    putIntoBuffer(d, LAP_BUFFER);
    return true;
}

void HandleEvents::beepLap(Dispatch &d)
{
    if (d.quiet || (d.program && !d.program->beepsLap(int(d.race->currentRun()))))
        return;
    d.application->soundBeepMedium();
}

HandleEvents::EventPtr HandleEvents::storeDirectly(Dispatch &d, int bib, int run, int lineKind)
{
    EventsListModelEx &events = d.events();
    d.event->setBibNumber(bib);
    d.event->setRun(run);
    // Set before storeEvent, so the events model does not ask for a confirmation that follows
    // here.
    d.event->setFlag(d.event->getFlag() | CONFIRMED_FLAG);
    const EventPtr stored = events.storeEvent(bib, d.event, run, lineKind);
    // Confirmed only once stored: otherwise the journal keeps it for replay.
    if (stored)
        confirmDispatched(d);
    d.counted = true;
    return stored;
}

HandleEvents::EventPtr HandleEvents::recordSkip(Dispatch &d, int run, int lineKind)
{
    EventsListModelEx &events = d.events();
    d.event->setFlag(d.event->getFlag() | CONFIRMED_FLAG);
    const EventPtr skipped = events.addSkip(d.event, run, lineKind);
    // With no event returned the row stays unconfirmed and is replayed at a later opening. Unlike
    // storeDirectly, a skip leaves d.counted as it was.
    if (skipped)
        confirmDispatched(d);
    return skipped;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
