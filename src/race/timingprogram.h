#pragma once
// What every timing program answers to the shared layers. The open race owns
// exactly one program (RunningRace::program()); a shared folder asks it here
// and never names a concrete program class, so a program's rules stay in its
// own folder under src/programs/.
//
// Thread rules: made and deleted on the GUI thread by the open race. Another
// thread reads it only through a ProgramHold, which keeps it alive until the
// reader lets go; closing the race waits for that.

#include "race/intakeimpulse.h"

#include <QObject>
#include <QSharedPointer>

#include <boost/optional.hpp>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class TimingProgram : public QObject
{
    Q_OBJECT
public:
    explicit TimingProgram(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~TimingProgram() override;

    RunningRace *race() const { return m_race; }

    // The race's configuration into the program's settings (race open).
    virtual void applyRaceConfiguration() = 0;
    // The program's part of the configuration printout; printName adds the
    // configuration's name.
    virtual void printConfiguration(bool printName) = 0;
    // The workers stop; the program stays readable until it is deleted.
    virtual void closeThreads() {}
    // Live values a worker holds into the race parameters (race close).
    virtual void saveCurrentValues() {}

    // --- the running time of whoever is on course
    // The ticks it counts from; none while nobody is on course.
    virtual boost::optional<qint64> runningTimeOrigin() const { return boost::none; }
    // Ticks the total display mode counts back from the origin: the time
    // the athlete brings from earlier runs or lanes.
    virtual qint64 runningTimeTotalOffset() const { return 0; }
    // Ticks any display mode counts back in a phase that restarts the
    // running time; none: the display mode decides.
    virtual boost::optional<qint64> runningTimePhaseOffset() const { return boost::none; }
    // What each period of the running time's cyclic event calls (on a
    // cyclic task thread); empty: nothing to refresh.
    virtual std::function<void(unsigned)> runningTimeRefresh() { return {}; }

    // --- asked by the models (src/models/)

    // --- asked by the intake (src/intake/)
    // The intake holds the program for the whole handling of an input, on
    // its own thread, so these read live values.
    // An input with a bib from a judge's keypad is a penalty entry.
    virtual bool takesJudgeEntries() const { return false; }
    // The athletes are the inputs (a rowing race's boats): every input is
    // held off per bib, and an input box's input is its bib.
    virtual bool numbersByInput() const { return false; }
    // A device's inputs are held off per device too, not only per channel.
    virtual bool holdsOffPerDevice() const { return true; }
    // The hold-off of an input on logicalChannel in place of its channel's;
    // none: the channel's.
    virtual boost::optional<qint64> channelHoldoff(int logicalChannel) const
    {
        Q_UNUSED(logicalChannel)
        return boost::none;
    }
    // A hold-off that slides: every input restarts it, refused or not; 0: none.
    virtual qint64 slidingHoldoff() const { return 0; }
    // The channel an input goes by once the program's lanes and lines apply.
    virtual int routeChannel(int logicalChannel) const { return logicalChannel; }
    // An input off the start line, in the program's sequence of inputs (after
    // the radio filter): false drops it; the program may give it another branch.
    virtual bool checkSequence(IntakeImpulse &impulse)
    {
        Q_UNUSED(impulse)
        return true;
    }
    // The number the operator typed for an input without one on a line of
    // lineKind (IntakeImpulse's kinds), taken once; 0: none.
    virtual int takeTypedNumber(int lineKind)
    {
        Q_UNUSED(lineKind)
        return 0;
    }
    // The program's own rules for an input on a line of lineKind that no
    // lock holds, before the line's buffer.
    virtual ImpulseTaken takeImpulse(IntakeImpulse &impulse, int lineKind)
    {
        Q_UNUSED(impulse)
        Q_UNUSED(lineKind)
        return ImpulseTaken::Left;
    }
    // An input went into the buffer of its line's worker.
    virtual void impulseBuffered(int lineKind) { Q_UNUSED(lineKind) }
    // Whether an input on a lap line of run beeps.
    virtual bool beepsLap(int run) const
    {
        Q_UNUSED(run)
        return true;
    }
    // The bib the finish line waits for (the board's running time is his); 0: none.
    virtual int typedStopNumber() const { return 0; }
    // The running time stays on the board at a stop, at a lap; a start
    // clears the first track's.
    virtual bool keepsRunningTimeAtStop() const { return false; }
    virtual bool keepsRunningTimeAtLap() const { return false; }
    virtual bool clearsRunningTimeAtStart() const { return false; }
    // The lane whose athlete is next at the stop (stopLine) or the lap of a
    // two-lane queue; -1: none. Held: that lane's input restarts nothing and
    // does not count.
    virtual int queuedLane(bool stopLine) const
    {
        Q_UNUSED(stopLine)
        return -1;
    }
    virtual bool holdsLane(int lane, bool stopLine) const
    {
        Q_UNUSED(lane)
        Q_UNUSED(stopLine)
        return false;
    }
    // An input restarts the lane's running time on the boards.
    virtual bool restartsLaneRunningTime(int lane) const
    {
        Q_UNUSED(lane)
        return false;
    }
    // Whom an input of bib (0: none) on channel may start or stop on the
    // serial running-time outputs in run (the race's current); none: nobody.
    virtual boost::optional<RunningTimeCandidates> runningTimeCandidates(int channel, int bib, int run) const
    {
        Q_UNUSED(channel)
        Q_UNUSED(bib)
        Q_UNUSED(run)
        return boost::none;
    }
    // The service worker starts the due athletes of the starting list, and
    // tells the program of each start it stored.
    virtual bool startsDueAthletes() const { return false; }
    virtual void dueAthleteStarted(int bib, int run)
    {
        Q_UNUSED(bib)
        Q_UNUSED(run)
    }
    // Stop and lap inputs queue in the start buffer.
    virtual bool buffersAllAsStarts() const { return false; }
    // The time between two events of run counts from the run's base time.
    virtual bool addsBaseTimeToDifference(int run) const
    {
        Q_UNUSED(run)
        return false;
    }
    // The ranking worker (src/models/, once the intake's): the run the
    // program times (0: the race's), and whether the ranking of run shows
    // the gap between two lanes.
    virtual uint rankingRun() const { return 0; }
    virtual bool ranksGap(int run) const
    {
        Q_UNUSED(run)
        return false;
    }
    // Asked by the application's event-change bridge (Utils): an event of
    // race changed (by the events list: fromEventList); the
    // program's workers hear of it. Default: an edit of the list posts one
    // reload to the program's queue, unless one is pending; the same is
    // done for a race without a program (postReload).
    virtual void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList);
    static void postReload(bool fromEventList);

    // --- asked by the boards (src/boards/)

    // --- asked by the links (src/links/)

    // --- asked by the printouts (src/printouts/)

    // --- asked by the race parameters (src/race/)

protected:
    // The program worker's message queue, and its message to reload the events.
    static constexpr int PROGRAM_QUEUE = 3;
    static constexpr int RELOAD_MESSAGE = 13;

    RunningRace *const m_race;
};

// A reader's hold on the open race's program; empty when no program runs.
using ProgramHold = std::shared_ptr<TimingProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
