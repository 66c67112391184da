#pragma once
// What every timing program answers to the shared layers. The open race owns
// exactly one program (RunningRace::program()); a shared folder asks it here
// and never names a concrete program class, so a program's rules stay in its
// own folder under src/programs/.
//
// Thread rules: made and deleted on the GUI thread by the open race. Another
// thread reads it only through a ProgramHold, which keeps it alive until the
// reader lets go; closing the race waits for that.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/showjumpingrun.h"

#include <QObject>

#include <boost/optional.hpp>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class SwimmingHeats;
class TwoLanes;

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

    // --- asked by the boards (src/boards/)
    // The heats of a swimming race; null for any other program.
    virtual const SwimmingHeats *swimmingHeats() const { return nullptr; }
    // The two lanes of a head-to-head race; null for any other program.
    virtual TwoLanes *twoLanes() { return nullptr; }
    // The settings of run in a show-jumping race; none for any other program.
    virtual boost::optional<ShowJumpingRun> showJumpingRun(int run) const
    {
        Q_UNUSED(run)
        return boost::none;
    }
    // The show-jumping phase timer; none while no phase is timed.
    virtual boost::optional<ShowJumpingPhaseTimer> jumpingPhaseTimer() const { return boost::none; }
    // The run time of the rider on course; none while nobody is timed.
    virtual boost::optional<qint64> jumpingRunTime() const { return boost::none; }
    // The single start ranks laps as well.
    virtual bool ranksLaps() const { return false; }
    // The single start takes the last laps of a run.
    virtual bool takesLastLaps() const { return false; }
    // The simple stopwatch counts points (its match configuration).
    virtual bool countsPoints() const { return false; }
    // The value of a point on the boards.
    virtual uint boardsPointValue() const { return 0; }
    // The start time the simple stopwatch counts from; none for any other
    // program.
    virtual boost::optional<qint64> stopwatchStartTime() const { return boost::none; }
    // The simple stopwatch keeps the start time of a shown bib off the
    // boards.
    virtual bool stopwatchHidesStart() const { return false; }
    // Ticks the simple stopwatch adds to a start.
    virtual qint64 stopwatchTimeOffset() const { return 0; }
    // The simple stopwatch's current event; null for none.
    virtual Entities::EntityPtr<Entities::Event> stopwatchCurrentEvent() const { return {}; }

    // --- asked by the links (src/links/)

    // --- asked by the printouts (src/printouts/)

    // --- asked by the race parameters (src/race/)

protected:
    RunningRace *const m_race;
};

// A reader's hold on the open race's program; empty when no program runs.
using ProgramHold = std::shared_ptr<TimingProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
