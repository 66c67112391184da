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
#include "race/intakeimpulse.h"
#include "race/showjumpingrun.h"
#include "race/swimmingtrial.h"
#include "race/timingline.h"

#include <QChar>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <boost/optional.hpp>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
}
namespace UI {

class Printer;
class RunningRace;
struct UploadedSwimmingRace;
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
    virtual void printHeader(bool printName) = 0;
    // The workers stop; the program stays readable until it is deleted.
    virtual void closeThreads() {}
    // Live values a worker holds into the race parameters (race close).
    virtual void saveCurrentValues() {}
    // The race parameters were read into the program, or written from it.
    virtual void raceParametersLoaded() {}
    virtual void raceParametersSaved() {}

    // The program's timing page and the page of its own menu entries, as
    // resource URLs; empty while the program has none.
    virtual QString timingPageUrl() const { return QString(); }
    virtual QString menuPageUrl() const { return QString(); }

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
    // The single-start program answers for either code (single or group
    // start), or only for code 0 where a list serves the single start alone.
    enum class StartCode { Either, SingleOnly };
    // Vek3Enum::LastLapsMode: how the finish takes the last laps; 0 takes none.
    virtual int rankedLastLapsMode() const { return 0; }
    // From the second run on the athletes start under the bib of their
    // group's reference.
    virtual bool usesRiduzorev(StartCode code) const
    {
        Q_UNUSED(code)
        return false;
    }
    // Riduzorev with the reference's time as the group's base.
    virtual bool usesRiduzorevReferenceTime() const { return false; }
    // The real-time ranking ranks the laps of whoever is on course.
    virtual bool showsRankLap(StartCode code) const
    {
        Q_UNUSED(code)
        return false;
    }
    // Every net time of the run is printed when the finish comes.
    virtual bool printsAllNetTimesAtStop() const { return false; }
    // The single-start program (either code): a penalty given as time counts
    // into base times, and a stop's annulment reaches the real-time ranking.
    virtual bool timesSingleStarts() const { return false; }

    // The settings of run in a show-jumping race (the boards, links and
    // printouts ask too); none for any other program.
    virtual boost::optional<ShowJumpingRun> showJumpingRun(int run) const
    {
        Q_UNUSED(run)
        return boost::none;
    }
    // Penalty points for ticks over run's maximum time; 0 without phases.
    virtual double timePenaltyOf(qint64 ticks, int run) const
    {
        Q_UNUSED(ticks)
        Q_UNUSED(run)
        return 0.0;
    }
    // Whether bib is the one on course right now.
    virtual bool isOnCourse(qint64 bib) const
    {
        Q_UNUSED(bib)
        return false;
    }

    // Runs that are heats of lanes: results follow the lane events, manual
    // backup times stay out of the times and no real-time ranking is kept.
    virtual bool runsHeatsOfLanes() const { return false; }
    // Rowing takes its own rearm time.
    virtual bool timesRowing() const { return false; }
    // The heat's results refresh themselves (the lane worker runs).
    virtual bool hasHeatResults() const { return false; }
    // The lane worker's record of the heat of run, and of the current one;
    // none without a worker (the current one: empty then).
    virtual boost::optional<SwimmingTrial> heatTrial(int run) const
    {
        Q_UNUSED(run)
        return boost::none;
    }
    virtual SwimmingTrial currentHeatTrial() const { return {}; }
    // The pool side (0 or 1) of lane in the heat of run.
    virtual int heatLaneSide(int run, int lane) const
    {
        Q_UNUSED(run)
        Q_UNUSED(lane)
        return 0;
    }
    // The time list shows the lanes still missing, not only the leaders' lap.
    virtual bool listsMissingLanes() const { return false; }
    // The lane program's SWEnum::Configuration code.
    virtual int heatConfiguration() const { return 0; }
    // The start of the heat on course; null when none.
    virtual Entities::EntityPtr<Entities::Event> currentHeatStart() const { return {}; }
    // A skip the lane worker handles itself, so nothing is printed for it now.
    virtual bool holdsBackSkip(const Entities::EntityPtr<Entities::Event> &event) const
    {
        Q_UNUSED(event)
        return false;
    }
    // The lane worker ranks the heat of run again; false when none runs.
    virtual bool rankHeat(int run)
    {
        Q_UNUSED(run)
        return false;
    }
    // The lane worker prints the result lines of event, a touch of lane
    // (0: the event's); false when none runs.
    virtual bool printHeatResults(const Entities::EntityPtr<Entities::Event> &event, int lane)
    {
        Q_UNUSED(event)
        Q_UNUSED(lane)
        return false;
    }
    // Sets or clears a state bit of bib's lane in the heat of run.
    virtual void markHeatLane(int run, uint bib, int state, bool on)
    {
        Q_UNUSED(run)
        Q_UNUSED(bib)
        Q_UNUSED(state)
        Q_UNUSED(on)
    }
    // The bib of a lane in the heat of run; 0 for none.
    virtual uint heatLaneBib(int run, int lane) const
    {
        Q_UNUSED(run)
        Q_UNUSED(lane)
        return 0;
    }
    // A lane that times without bibs takes its number as its bib.
    virtual void numberHeatLane(int run, int lane)
    {
        Q_UNUSED(run)
        Q_UNUSED(lane)
    }
    // The heat of run takes its start time again from event.
    virtual void recoverHeatStartTime(const Entities::EntityPtr<Entities::Event> &event, int run)
    {
        Q_UNUSED(event)
        Q_UNUSED(run)
    }

    // Two-lane programs: the runs of the current knockout phase count from
    // its base run (tens).
    virtual bool usesPhaseBrackets() const { return false; }
    // The phase bracket (base run) of run while phase brackets are used;
    // 0 for a run outside every bracket, and without phase brackets.
    virtual int getPhaseBracketOfRun(int run) const
    {
        Q_UNUSED(run)
        return 0;
    }
    // A run's challenge (aux) ranks it.
    virtual bool ranksByChallenges() const { return false; }
    // The two lanes run one pair at a time.
    virtual bool racesTwoLanes() const { return false; }

    // PC online: the POEnum::Configuration; none for any other program.
    virtual boost::optional<int> onlineConfiguration() const { return boost::none; }
    // Vintage cars: the tubes of the course; 0 for none.
    virtual int vintageCarTubes() const { return 0; }
    // A moved or numbered event looks for one already on its channel.
    virtual bool checksEventExists() const { return true; }
    // Searches match events without a bib too.
    virtual bool searchesBibZero() const { return false; }
    // The vintage-car passage of the event at rowIndex is printed again.
    virtual void reprintPassage(qint64 rowIndex) { Q_UNUSED(rowIndex) }

    // Each stopwatch run keys its athletes by the events' Aux2.
    virtual bool keysAthletesByAux2() const { return false; }
    // The bib of an event is its Aux2, and an aux event counts as a stop.
    virtual bool handlesBibInAux() const { return false; }
    // Only the first stop (aux 1) of a bib ranks.
    virtual bool ranksFirstStopOnly() const { return false; }
    // An event of the calculated channel is flagged automatic.
    virtual bool flagsCalculatedAuto() const { return true; }
    // A numbered start prints its start time.
    virtual bool printsNumberedStartTime() const { return false; }
    // Run times count down from this many ticks; none: they count up.
    virtual boost::optional<qint64> countdownBase() const { return boost::none; }

    // The results show the start's extra information.
    virtual bool showsStartInfo() const { return false; }


    // --- asked by the pages (the timing page's keys, the race parameters and
    // the new race's lines)
    // The inputs a race of the program times, in the order the timing page
    // gives them keys; by default the start, intermediate and finish lines.
    virtual TimingLines timingLines() const;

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
    // The channel whose line lock holds an input routed to routedChannel: the
    // channel the program's own locks give that line.
    virtual int lockedLineChannel(int routedChannel) const { return routedChannel; }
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
    // Whether the ranking of run shows penalties.
    virtual bool showsPenaltyInRanking(int run) const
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
    // The heats of a swimming race; null for any other program.
    virtual const SwimmingHeats *swimmingHeats() const { return nullptr; }
    // The two lanes of a head-to-head race; null for any other program.
    virtual TwoLanes *twoLanes() { return nullptr; }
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
    // The serial records carry the bib in the event's aux2 and the bib
    // number as the group; the aux channel stands for the stop.
    virtual bool handlesBibInAux2() const { return false; }
    // Events without a bib are not sent.
    virtual bool sendsOnlyEventsWithBib() const { return false; }
    // The records carry the event's bib; else a bib of 0.
    virtual bool sendsBibNumbers() const { return false; }
    // The records of run carry the reference-time reduction.
    virtual bool sendsReducedTime(int run) const { return false; }
    // A start with extra info is also sent as an info record ('O'; the
    // printouts print that info beside the bib).
    virtual bool sendsStartInfo() const { return false; }
    // The stop before the one in hand and the one in hand, whose net time a
    // result line repeats; false: no such repetition.
    virtual bool netTimeEvents(Entities::EntityPtr<Entities::Event> &last,
                               Entities::EntityPtr<Entities::Event> &current) const
    {
        return false;
    }
    // The records give the pool lane of the bib in place of the group.
    virtual bool recordsLanes() const { return false; }
    // The lane of bib in the heat of run, and whether it is taken by an
    // athlete who is present; false when bib has no lane there.
    virtual bool laneOfBib(int run, uint bib, int &lane, bool &present) const { return false; }
    // A handheld partner names the bib to start next.
    virtual void takeHandheldBib(uint bib) {}
    // The athlete the program follows to the finish now; a finish received
    // for anyone else is shown on the boards as it comes.
    virtual bool isCurrentAthlete(uint bib, int run) const { return false; }
    // Stores a race uploaded as number while the race is at currentRun;
    // single: one race line, not a whole list. False: the program takes no
    // uploaded races.
    virtual bool storeUploadedRace(int number, const UploadedSwimmingRace &race, bool single, uint currentRun)
    {
        return false;
    }

    // --- asked by the printouts (src/printouts/)
    // The program's own section of the configuration printout; the printer
    // prints it where it is asked for by its kind.
    enum class PrintedSection {
        None,
        SingleStart,
        SimpleStopwatch,
        ParallelSlalom,
        ShowJumping,
        DualTimer,
        PcOnline,
        TrainingLight
    };
    virtual PrintedSection printedSection() const { return PrintedSection::None; }
    virtual void printConfigurationSection(Printer &printer) const {}
    // Whether a ranking whose first row is of run prints penalties; none:
    // the race's type decides.
    virtual boost::optional<bool> printsPenaltyRanking(int run) const { return boost::none; }
    // The special length in metres of lap index + 1 (0: none); none: the
    // program has no special lengths.
    virtual boost::optional<uint> specialLapLength(int index) const { return boost::none; }
    // The timing lines print lanes and heats in place of bibs.
    virtual bool printsLanes() const { return false; }
    // The number printed for lane; the heat of run.
    virtual uint printedLane(uint lane) const { return lane; }
    virtual int printedHeat(int run) const { return 0; }
    // The bibs are bib numbers, not lanes.
    virtual bool entersBibNumbers() const { return false; }

    // --- asked by the devices (src/devices/)
    // The hardware looks for Pennet receivers on the race's channels.
    virtual bool activatesPennets() const { return true; }
    // The start light: the competitor the program starts next and his run;
    // none when the program reports nobody.
    struct NextStarter
    {
        boost::optional<unsigned> bib;
        boost::optional<int> run;
    };
    virtual boost::optional<NextStarter> nextStarter() const { return boost::none; }
    // The start light stored a start of bib in run that it generated.
    virtual void generatedStartStored(int bib, int run)
    {
        Q_UNUSED(bib)
        Q_UNUSED(run)
    }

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
