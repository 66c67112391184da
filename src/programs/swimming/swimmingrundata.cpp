// SwimmingThread: the trials rebuilt from the race file. The run definitions
// give each trial its settings (loadRunData); the stored events give the
// lanes their counters, flags, touches and starts (recalcLanes), in one walk
// over the events whatever the number of trials.
//
// The walk works on copies of the trials in range and writes them back in
// one locked step, so a board thread never sees a trial half rebuilt.

#include "programs/swimming/swimmingthread.h"
#include "programs/swimming/swimminglanecolumns.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/rundefinition.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimminglanecolumns.h"
#include "programs/swimming/swimmingflags.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <map>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

// Ids of the queued messages that recalcPendingEdits drains; either one leads to the same full
// rebuild.
constexpr int RECALC_LANE = 13;
constexpr int RECALC_RUN = 14;
// Base of the placeholder bib for a lane without an athlete: the lane number is added, so lane 3
// gets 30003. loadRunData reads a bib from this value upwards as a placeholder, so real bibs have
// to stay below it.
constexpr uint ABSENT_BIB = 30000;
constexpr int ROWING_LAPS = 4;
// Added to the program's timeFalseStartPost, then turned into ticks. With a timeFalseStartPost of
// 0 the window is 500 * 50 = 25000 ticks.
constexpr qint64 BALANCE_WINDOW_MS = 500;
constexpr qint64 TICKS_PER_MS = 50;
// Command codes that showStartState passes to putCommand: BOARD_RUNNING for a started trial, the
// other three in turn for one that is not started.
constexpr int BOARD_RUNNING = 512;
constexpr int BOARD_SELECT = 513;
constexpr int BOARD_ARMED = 68;
constexpr int BOARD_BIB = 37;
constexpr int KIND_START = 4;
constexpr int KIND_NONE = 8;
// The serial ports whose tick output is looked at, in this order.
constexpr int TICK_PORTS[] = {1, 2, 3, 5, 4};

bool isThreeManual(int config)
{
    return config == SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO || config == SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI;
}

// Moves a flag on to the next one. When from is not set the word stays as it is, so a step that
// arrives out of turn does not raise to by itself.
void exchange(int &word, int from, int to)
{
    if (word & from) {
        word &= ~from;
        word |= to;
    }
}

} // namespace

// --- loading

// The events model's findStart leaves out a start that did not start (NP),
// which is what tells an absent lane: this search keeps it.
SwimmingThread::EventPtr SwimmingThread::storedStart(uint bib, int run) const
{
    // A bib or run of 0 would identify no lane's start, so the search is not made and the caller
    // gets an empty pointer.
    if (!eventsModel || bib == 0 || run == 0)
        return EventPtr();
    EventInfo info;
    eventsModel->initSearch(info, true);
    info.bibNumber = bib;
    info.run = quint32(run);
    info.logicalChannel = Vek3Enum::QSTART;
    info.excludedFlags = ANN | SKIPPED;
    return eventsModel->findNext(info, false);
}

// Fills the trials from their run definitions. A full load first restores the current run and the
// lane presence flags, then applies each valid definition, and last rebuilds the trials that had
// already started. With onlyOne set, just the definition of the given run is applied and no events
// are walked.
void SwimmingThread::loadRunData(bool onlyOne, int run)
{
    const bool rowing = isRowing();
    const qint64 defaultRearm =
        runDefinitionsModel ? runDefinitionsModel->getRearmTimeDefault()
                            : (rowing ? RunDefinitionSettings::REARM_TIME_ROWING_DEFAULT
                                      : RunDefinitionSettings::REARM_TIME_DEFAULT);
    std::vector<int> started;
    if (!onlyOne) {
        if (runningRace) {
            const QVariant id = runningRace->getIdRace();
            const int saved = int(runningRace->loadUIntValue(id, QStringLiteral("CurrentRun"), 1));
            // When the saved run is already the current one there is nothing to set, so the signal
            // is emitted directly and its listeners still react to the load.
            if (uint(saved) != runningRace->currentRun())
                runningRace->setCurrentRun(saved);
            else
                emit runningRace->currentRunChanged();
            infoIndex = runningRace->loadIntValue(id, QStringLiteral("InfoIndex"), 0);
        }
        // The presence settings are collected before tableMutex is taken, so the model is not
        // queried while other threads wait for the table.
        std::array<bool, SwimmingTrial::LANE_ENTRIES> present{};
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            present.at(std::size_t(lane)) = runDefinitionsModel ? runDefinitionsModel->getLaneIsPresent(0, lane)
                                                                : RunDefinitionSettings::LANE_IS_PRESENT_DEFAULT;
        uint count = 0;
        {
            QMutexLocker lock(&tableMutex);
            // Trial 0 is the template for lane presence: the settings are read for run 0, put into
            // its flags, and copied from there to every other trial. Only the presence bit is
            // changed here; its other lane bits are copied as they stand.
            SwimmingTrial &zero = trials->at(0);
            for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                for (int &word : zero.lanes.at(std::size_t(lane)).laneFlags) {
                    if (present.at(std::size_t(lane)))
                        word |= SWEnum::FLAG_LANE_PRESENTE;
                    else
                        word &= ~SWEnum::FLAG_LANE_PRESENTE;
                }
                if (zero.lanes.at(std::size_t(lane)).laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE)
                    ++count;
            }
            // The copy below wipes the marks of a heat on course: those
            // trials are rebuilt from their events once the load is done.
            for (int t = 1; t < TRIALS; ++t) {
                if (trials->at(std::size_t(t)).raceFlags & SWEnum::FLAG_RACE_STARTED)
                    started.push_back(t);
            }
            // The whole flag words are replaced, not just the presence bit, which is why the
            // started trials had to be noted first. Bibs, lap counters and events of the lanes are
            // left alone.
            for (SwimmingTrial &t : *trials) {
                for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
                    t.lanes.at(std::size_t(lane)).laneFlags = zero.lanes.at(std::size_t(lane)).laneFlags;
            }
        }
        // Compared first so that an unchanged lane count causes no write, and done after the lock
        // has been released.
        if (program && program->totalLanes != count)
            program->writeTotalLanes(count);
    }

    // Stays at -1 when no definition is applied, and the rearm times further down are then left
    // untouched.
    int highest = -1;
    const int rows = runDefinitionsModel ? runDefinitionsModel->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        Entities::EntityPtr<Entities::RunDefinition> definition;
        try {
            definition = runDefinitionsModel->get(row);
        } catch (const std::out_of_range &) {
            // The model shrank meanwhile.
            break;
        }
        if (!definition)
            continue;
        const int n = int(definition->getRun());
        if ((onlyOne && n != run) || !isValidRun(n))
            continue;
        using S = RunDefinitionSettings;
        // Without an extra field the trial keeps its current heat step, pennet setting, rearm time
        // and flags: the fallback values computed below are then not assigned.
        const bool withExtra = bool(definition->getExtra());
        const auto extraInt = [&](const QString &key, int fallback) {
            return runDefinitionsModel->getExtraInt(key, definition, fallback);
        };
        const auto extraBool = [&](const QString &key, bool fallback) {
            return runDefinitionsModel->getExtraBool(key, definition, fallback);
        };
        const int stepHeat = withExtra ? extraInt(S::STEP_HEAT, S::STEP_HEAT_DEFAULT) : 0;
        const bool pennetInverted = withExtra && extraBool(S::IS_PENNET_INVERTED, S::IS_PENNET_INVERTED_DEFAULT);
        const qint64 rearm = withExtra ? runDefinitionsModel->getExtraInt64(S::REARM_TIME, definition, defaultRearm) : 0;
        const bool printed = withExtra && extraBool(S::IS_RUN_PRINTED, S::IS_RUN_PRINTED_DEFAULT);
        const bool finishAll = withExtra && extraBool(S::IS_RACE_FINISH_ALL, S::IS_RACE_FINISH_ALL_DEFAULT);
        const qint64 raceLength = definition->getRaceLength().value_or(0);
        const uint pool = program ? program->poolLength : 0;
        // Read ahead of the trial update, as are the settings above, so that the update itself
        // only assigns values. A missing race length gives 0 here and takes the other branch in
        // the update.
        const int laps = raceLength != 0 && program ? int(program->getLapsFromLength(uint(raceLength))) : 0;
        std::array<boost::optional<qint64>, SwimmingTrial::LANE_ENTRIES> bibs{};
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            bibs.at(std::size_t(lane)) = laneColumn(*definition, lane);

        std::array<uint, SwimmingTrial::LANE_ENTRIES> laneBibs{};
        std::array<EventPtr, SwimmingTrial::LANE_ENTRIES> starts{};
        std::array<bool, SwimmingTrial::LANE_ENTRIES> knownStart{};
        updateTrial(n, [&](SwimmingTrial &t) {
            t.runDefinition = definition;
            t.raceFlags |= SWEnum::FLAG_RACE_SET;
            // An optional column that is empty leaves the trial's existing value in place; the
            // same goes for event, sex, style and the lane bibs below.
            if (const boost::optional<qint64> heat = definition->getHeat())
                t.heat = int(*heat);
            if (raceLength != 0) {
                t.length = int(raceLength);
                // A pool of length 0 has no laps to count: one lap.
                t.totalLaps = std::max(laps, 1);
            } else {
                // With no race length the trial takes the pool length, and its laps come from the
                // kind of program: 4 for rowing, otherwise 1.
                t.length = int(pool);
                t.totalLaps = rowing ? ROWING_LAPS : 1;
            }
            // The column holds the enum value as text. Text that is not a number converts to 0.
            if (const boost::optional<QString> event = definition->getEventName())
                t.event = SWEnum::Event(event->toInt());
            if (const boost::optional<QString> sex = definition->getSex())
                t.sex = SWEnum::Sex(sex->toInt());
            if (const boost::optional<QString> style = definition->getStyle())
                t.style = SWEnum::Style(style->toInt());
            for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                if (const boost::optional<qint64> bib = bibs.at(std::size_t(lane)))
                    t.lanes.at(std::size_t(lane)).bibNumber = uint(*bib);
            }
            if (withExtra) {
                t.stepHeat = SWEnum::StepHeat(stepHeat);
                t.isPennetInverted = pennetInverted;
                t.rearmTime = rearm;
                if (printed)
                    t.raceFlags |= SWEnum::FLAG_RACE_PRINTED;
                if (finishAll)
                    t.raceFlags |= SWEnum::FLAG_RACE_FINISH_ALL;
            }
            for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                SwimmingLane &entry = t.lanes.at(std::size_t(lane));
                // Gives every lane a non-zero bib, distinct between empty lanes, so that
                // storedStart can look for an event on it. Lane 5 with bib 0, or not present at
                // all, becomes 30005.
                if (!(entry.laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE) || entry.bibNumber == 0)
                    entry.bibNumber = ABSENT_BIB + uint(lane);
                laneBibs.at(std::size_t(lane)) = entry.bibNumber;
                // A start the trial already holds is kept and spares a search of the race file.
                // The bibs are copied out as well, because the search runs between the two
                // updates.
                knownStart.at(std::size_t(lane)) = bool(entry.laneStartEvent);
                starts.at(std::size_t(lane)) = entry.laneStartEvent;
            }
        });
        // The race file is read without the table's lock.
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            if (!knownStart.at(std::size_t(lane)))
                starts.at(std::size_t(lane)) = storedStart(laneBibs.at(std::size_t(lane)), n);
        }
        updateTrial(n, [&](SwimmingTrial &t) {
            for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                SwimmingLane &entry = t.lanes.at(std::size_t(lane));
                const EventPtr &start = starts.at(std::size_t(lane));
                if (!knownStart.at(std::size_t(lane)))
                    entry.laneStartEvent = start;
                const bool notStarting = start && (start->getFlag() & NP);
                // A lane counts as empty if its start carries NP, or if it has a placeholder bib
                // and no start. So 30004 without a start loses FLAG_LANE_ABITATA, 30004 with an
                // ordinary start keeps it, and bib 17 with no start yet has it set.
                const bool absent = notStarting || (entry.bibNumber >= ABSENT_BIB && (!start || notStarting));
                for (int &word : entry.laneFlags)
                    word = absent ? (word & ~SWEnum::FLAG_LANE_ABITATA) : (word | SWEnum::FLAG_LANE_ABITATA);
            }
        });
        highest = std::max(highest, n);
    }
    // Trials beyond the last one loaded have no definition to take a rearm time from, so they get
    // the default. If the highest run loaded is 12, trials 13 up to TRIALS - 1 are set.
    if (highest >= 0) {
        QMutexLocker lock(&tableMutex);
        for (int t = highest + 1; t < TRIALS; ++t)
            trials->at(std::size_t(t)).rearmTime = defaultRearm;
    }
    // Called after the lock above is released, since recalcTrials takes tableMutex itself. No run
    // filter is passed: one walk serves all the started trials.
    if (!started.empty())
        recalcTrials(started, boost::none, boost::none);
}

// Works out the heat that follows the source's: one more, one less, or the same for any other
// step. With limit set the result stays between 1 and QMAX_NUM_BATTERIA, so decreasing from 1
// gives 1 and raises warn. Without it, decreasing from 1 gives 0. warn is written only when a
// limit is hit, so the caller must set it to false beforehand.
int SwimmingThread::steppedHeat(const SwimmingTrial &source, SWEnum::StepHeat step, bool limit, bool *warn)
{
    if (step == SWEnum::INCREASE_STEP_HEAT) {
        if (limit && source.heat >= SWEnum::QMAX_NUM_BATTERIA) {
            *warn = true;
            return SWEnum::QMAX_NUM_BATTERIA;
        }
        return source.heat + 1;
    }
    if (step == SWEnum::DECREASE_STEP_HEAT) {
        if (limit && source.heat <= 1) {
            *warn = true;
            return 1;
        }
        return source.heat - 1;
    }
    return source.heat;
}

// Gives a trial without a run definition the settings of another trial, then marks it as set and
// stores its definition if it has one by then. A trial that already has a definition is left
// alone. The settings are copied only when source is not 0 and the target does not yet carry
// FLAG_RACE_SET.
void SwimmingThread::initializeRaceConfig(int t, int source, int mode)
{
    if (!isValidRun(t) || !isValidRun(source))
        return;
    if (trial(t).runDefinition)
        return;
    // Taken as a copy, so both updates below work from the same values even if the source trial
    // changes in between.
    const SwimmingTrial from = trial(source);
    if (source != 0 && !(trial(t).raceFlags & SWEnum::FLAG_RACE_SET)) {
        bool warn = false;
        updateTrial(t, [&](SwimmingTrial &to) {
            to.totalLaps = from.totalLaps;
            to.length = from.length;
            to.rearmTime = from.rearmTime;
            to.event = from.event;
            to.stepHeat = from.stepHeat;
            to.isPennetInverted = from.isPennetInverted;
            // Mode 1 moves on to the next heat using the step just copied from the source; any
            // other mode repeats the source's heat. The warning is only noted here and shown once
            // the update is over.
            to.heat = mode == 1 ? steppedHeat(from, to.stepHeat, true, &warn) : from.heat;
            to.style = from.style;
            to.sex = from.sex;
        });
        if (warn)
            Utils::showInfoMessage(tr("WARNING: input new heat"), 3000, QStringLiteral("#d29730"));
        if (program)
            program->checkRunDefinition(uint(t));
        // The trial is examined again after checkRunDefinition. If it has been marked as set by
        // then its values stand; otherwise only the fields that are still empty are filled in.
        updateTrial(t, [&](SwimmingTrial &to) {
            if (to.raceFlags & SWEnum::FLAG_RACE_SET)
                return;
            // Trial 1 does not inherit at this point: an empty heat or lap count simply becomes 1.
            if (t == 1) {
                if (to.heat == 0)
                    to.heat = 1;
                if (to.totalLaps == 0)
                    to.totalLaps = 1;
                return;
            }
            bool unused = false;
            // No limit is applied, so steppedHeat cannot raise the warning and the flag passed to
            // it goes unread.
            if (to.heat == 0)
                to.heat = steppedHeat(from, to.stepHeat, false, &unused);
            if (to.totalLaps == 0)
                to.totalLaps = from.totalLaps;
            if (to.event == SWEnum::EVENT_NONDEF)
                to.event = from.event;
            if (to.style == SWEnum::STYLE_NONDEF)
                to.style = from.style;
            if (to.sex == SWEnum::SEX_NONDEF)
                to.sex = from.sex;
            to.rearmTime = from.rearmTime;
        });
    }
    updateTrial(t, [](SwimmingTrial &to) { to.raceFlags |= SWEnum::FLAG_RACE_SET; });
    if (program)
        program->checkRunDefinition(uint(t));
    // Read again from the table, because at the start of the method the trial had no definition.
    const Entities::EntityPtr<Entities::RunDefinition> definition = trial(t).runDefinition;
    if (definition && runDefinitionsModel)
        runDefinitionsModel->addOrUpdate(definition);
}

// --- recalculation

void SwimmingThread::resetLane(SwimmingLane &lane, bool clearStart)
{
    // Brings a lane back to the state before its first event, so that the walk can build it up
    // again. The bib is not part of this and stays.
    lane.rank = 0;
    lane.place = 0;
    lane.laneExtraEvent.reset();
    if (clearStart)
        lane.laneStartEvent.reset();
    // A present lane keeps its presence and FLAG_LANE_ABITATA and is marked as changed; every
    // other bit is dropped. The words of a lane that is not present are left untouched.
    for (int &word : lane.laneFlags) {
        if (word & SWEnum::FLAG_LANE_PRESENTE)
            word = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_VARIATA | (word & SWEnum::FLAG_LANE_ABITATA);
    }
    // Laps are numbered from 1, so with the counters at 0 the first lap found is taken as higher.
    lane.touchpadLap = {0, 0};
    lane.manualLap = {0, 0};
    lane.lastTouchpadEvent = {EventPtr(), EventPtr()};
    lane.lastManualEvent = {EventPtr(), EventPtr()};
}

// Chooses the trials to rebuild: a given run wins over all, all means every trial but 0, and with
// neither it is the current run. An invalid run or lane ends the call with nothing changed.
void SwimmingThread::recalcLanes(bool all, boost::optional<uint> lane, boost::optional<int> run)
{
    if (run && !isValidRun(*run))
        return;
    if (lane && !isValidLane(int(*lane)))
        return;
    std::vector<int> runs;
    // Stays empty when all trials are rebuilt, so the event search is not narrowed to one run.
    boost::optional<int> runFilter = run;
    if (run) {
        runs.push_back(*run);
    } else if (all) {
        for (int t = 1; t < TRIALS; ++t)
            runs.push_back(t);
    } else {
        runFilter = currentRun();
        if (!isValidRun(*runFilter))
            return;
        runs.push_back(*runFilter);
    }
    recalcTrials(runs, lane, runFilter);
}

// Rebuilds the given trials in four steps: copy and reset them, replay the stored events on the
// copies, derive each trial's leader and state, then write the copies back under the lock. The
// ranking, timing and board refreshes come last, since they work from the table. laneOnly limits
// the reset, the replay and the write-back to one lane.
void SwimmingThread::recalcTrials(const std::vector<int> &runs, boost::optional<uint> laneOnly,
                                  boost::optional<int> runFilter)
{
    if (runningRace)
        runningRace->clearIsExitProgramUnless([this] { return isPaused(); });
    const int firstLane = laneOnly ? int(*laneOnly) : 1;
    const int lastLane = laneOnly ? int(*laneOnly) : SWEnum::QMAX_CORSIE;
    // Configuration, sides and current run are read once, so that the whole rebuild follows the
    // same settings even if they change meanwhile.
    const int config = configurationCode();
    const bool threeManual = isThreeManual(config);
    const bool twoSides = isTwoSides();
    const int current = currentRun();
    // Both parts are in milliseconds and are converted to ticks, the unit of the event times. A
    // timeFalseStartPost of 2000 gives (2000 + 500) * 50 = 125000 ticks.
    const qint64 balanceWindow =
        ((program ? qint64(program->timeFalseStartPost) : 0) + BALANCE_WINDOW_MS) * TICKS_PER_MS;
    const qint64 now = DateTime::getDateTime();

    // The trials in range, reset.
    std::map<int, SwimmingTrial> work;
    {
        QMutexLocker lock(&tableMutex);
        for (int t : runs) {
            if (isValidRun(t))
                work.emplace(t, trials->at(std::size_t(t)));
        }
    }
    for (auto &entry : work) {
        for (int lane = firstLane; lane <= lastLane; ++lane)
            resetLane(entry.second.lanes.at(std::size_t(lane)), true);
    }

    // One walk over the stored events.
    if (eventsModel) {
        EventInfo info;
        eventsModel->initSearch(info, false);
        info.excludedFlags = ANN | SKIPPED;
        if (runFilter && *runFilter != 0)
            info.run = quint32(*runFilter);
        if (laneOnly)
            info.aux = qint64(*laneOnly);
        for (EventPtr e = eventsModel->findNext(info, false); e; e = eventsModel->findNext(info, false)) {
            // The next position is set before the event is examined. It is empty after the last
            // event, and each path through the loop then breaks off instead of starting another
            // search.
            info.current = eventsModel->move(e, 1);
            const int r = int(e->getRun());
            const boost::optional<qint64> aux = e->getAux();
            const auto found = work.find(r);
            // aux holds the lane number. Events without one, for another lane or for a trial that
            // is not being rebuilt are passed over.
            if (found == work.end() || !aux || *aux < firstLane || *aux > lastLane || (runFilter && r != *runFilter)) {
                if (!info.current)
                    break;
                continue;
            }
            SwimmingTrial &t = found->second;
            const int lane = int(*aux);
            SwimmingLane &entry = t.lanes.at(std::size_t(lane));
            const qint64 l = e->getLogicalChannel();
            const qint64 f = e->getFlag() & 0xFFFFFFFFLL;
            const bool timed = bool(e->getTicks());
            const bool isLap = l >= 1 && l <= Vek3Enum::QMAX_LAP_NUMBER;
            // Stops, balances and laps count only with a time, and the code below reads the time
            // of balances and laps without checking again. A start is accepted without one.
            if ((l == Vek3Enum::QSTOP || l == Vek3Enum::QSWIMMING_BALANCE || isLap) && !timed) {
                if (!info.current)
                    break;
                continue;
            }
            int s = 0;
            // With two sides, a lap whose parity matches the total belongs to side 0, the finish
            // side, and the others to side 1. For 4 laps, 2 and 4 go to side 0 and 1 and 3 to side
            // 1. Stops and starts use side 0.
            if (twoSides && l != Vek3Enum::QSTOP && l != Vek3Enum::QSTART)
                s = (l % 2) != (t.totalLaps % 2) ? 1 : 0;
            int &word = entry.laneFlags.at(std::size_t(s));
            // These marks concern the lane as a whole, so they go into the words of both sides,
            // whatever kind of event carries them.
            if (f & SQ) {
                for (int &w : entry.laneFlags)
                    w |= SWEnum::FLAG_LANE_SQUALIFICATO;
            }
            if (f & NA) {
                for (int &w : entry.laneFlags)
                    w |= SWEnum::FLAG_LANE_RITIRATO;
            }
            if (f & NP) {
                for (int &w : entry.laneFlags)
                    w &= ~SWEnum::FLAG_LANE_ABITATA;
            }
            // A stop stands for the last lap, so the counters are set straight to totalLaps
            // without comparing. An event with neither manual flag is taken as the touchpad's, and
            // only that one sets FLAG_LANE_ARRIVATA.
            if (l == Vek3Enum::QSTOP) {
                if (f & SWIMMING_MANUAL) {
                    entry.manualLap.at(std::size_t(s)) = uint(t.totalLaps);
                    entry.lastManualEvent.at(std::size_t(s)) = e;
                    // In the three manual configurations the flags form a chain: a manual time
                    // leads to SECONDO, the touchpad turns SECONDO into TERZO, and the third
                    // manual clears TERZO. At a stop SECONDO is raised even if PRIMO was not set;
                    // on a lap it is only exchanged.
                    if (threeManual) {
                        word &= ~SWEnum::FLAG_LANE_PRIMO_IMPULSO;
                        word |= SWEnum::FLAG_LANE_SECONDO_IMPULSO;
                    }
                } else if (f & SWIMMING_3_MANUAL) {
                    if (threeManual)
                        word &= ~SWEnum::FLAG_LANE_TERZO_IMPULSO;
                } else {
                    word |= SWEnum::FLAG_LANE_ARRIVATA;
                    entry.touchpadLap.at(std::size_t(s)) = uint(t.totalLaps);
                    entry.lastTouchpadEvent.at(std::size_t(s)) = e;
                    if (threeManual)
                        exchange(word, SWEnum::FLAG_LANE_SECONDO_IMPULSO, SWEnum::FLAG_LANE_TERZO_IMPULSO);
                }
            } else if (l == Vek3Enum::QSTART) {
                for (int &w : entry.laneFlags)
                    w |= SWEnum::FLAG_LANE_PARTITA;
                entry.laneStartEvent = e;
            } else if (l == Vek3Enum::QSWIMMING_BALANCE) {
                // A balance matters for a short time only: one older than the window is left out,
                // so a rebuild long after the start does not bring it back.
                if (now - *e->getTicks() < balanceWindow)
                    entry.laneExtraEvent = e;
            } else if (isLap) {
                const uint lap = uint(l);
                if (f & SWIMMING_MANUAL) {
                    // Only a higher lap moves the counter, so a repeated or late event of an
                    // earlier lap does not set the lane back.
                    if (lap > entry.manualLap.at(std::size_t(s))) {
                        entry.manualLap.at(std::size_t(s)) = lap;
                        entry.lastManualEvent.at(std::size_t(s)) = e;
                    }
                    if (threeManual)
                        exchange(word, SWEnum::FLAG_LANE_PRIMO_IMPULSO, SWEnum::FLAG_LANE_SECONDO_IMPULSO);
                } else if (f & SWIMMING_3_MANUAL) {
                    // The third manual closes the chain only for the lap the touchpad has reached;
                    // one belonging to another lap leaves the flag standing.
                    if (threeManual && lap == entry.touchpadLap.at(std::size_t(s)))
                        word &= ~SWEnum::FLAG_LANE_TERZO_IMPULSO;
                } else {
                    if (!t.firstEventTime || *t.firstEventTime > *e->getTicks())
                        t.firstEventTime = e->getTicks();
                    // A touch for a further lap means the lane is still racing, so an arrival mark
                    // on this side is taken back.
                    if (lap > entry.touchpadLap.at(std::size_t(s))) {
                        word &= ~SWEnum::FLAG_LANE_ARRIVATA;
                        entry.touchpadLap.at(std::size_t(s)) = lap;
                        entry.lastTouchpadEvent.at(std::size_t(s)) = e;
                    }
                    // Finds the lap this side expects next, to mark the lane when that is the last
                    // one. With one side it is simply the lap after the current one: after lap 3
                    // of 4 it is 4, and FLAG_LANE_IN_ARRIVO is set.
                    const std::array<uint, 2> &laps = entry.touchpadLap;
                    uint next = laps[0] + 1;
                    if (twoSides) {
                        const uint c = laps.at(std::size_t(s));
                        const uint o = laps.at(std::size_t(1 - s));
                        const bool odd = t.totalLaps % 2 != 0;
                        if (c == 0 && o == 0)
                            next = s == 1 ? (odd ? 2 : 1) : (odd ? 1 : 2);
                        else if (c == 0)
                            next = o + 1;
                        else
                            next = c > o ? c + 2 : o + 1;
                    }
                    if (int(next) == t.totalLaps)
                        word |= SWEnum::FLAG_LANE_IN_ARRIVO;
                    if (threeManual)
                        exchange(word, SWEnum::FLAG_LANE_SECONDO_IMPULSO, SWEnum::FLAG_LANE_TERZO_IMPULSO);
                }
            }
            for (int &w : entry.laneFlags)
                w |= SWEnum::FLAG_LANE_VARIATA;
            if (!info.current)
                break;
        }
    }

    // Per trial: its leader, its start and its state.
    bool currentChanged = false;
    const uint sides = twoSides ? 2 : 1;
    for (auto &item : work) {
        SwimmingTrial &t = item.second;
        uint highest = 0;
        EventPtr leader;
        EventPtr start;
        // All lanes are examined even when only one was rebuilt: the copies still hold the others'
        // counters, and the leader depends on the whole trial.
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            const SwimmingLane &entry = t.lanes.at(std::size_t(lane));
            for (uint s = 0; s < sides; ++s) {
                if (!(entry.laneFlags.at(s) & SWEnum::FLAG_LANE_PRESENTE))
                    continue;
                const uint laps = entry.touchpadLap.at(s);
                const EventPtr &touch = entry.lastTouchpadEvent.at(s);
                if (laps > highest) {
                    highest = laps;
                    // The leader is the touch with the most laps and, at equal laps, the earliest
                    // time. If lanes 3 and 5 are both at lap 2 with ticks 9000 and 8700, lane 5
                    // leads.
                    leader = touch;
                } else if (laps == highest && touch && (!leader || touch->getTicks_() < leader->getTicks_())) {
                    leader = touch;
                }
                const EventPtr &laneStart = entry.laneStartEvent;
                // The first present lane with a valid start gives the trial its start; a lane
                // marked NP cannot start the trial.
                if (!start && laneStart && !(laneStart->getFlag() & (ANN | NP | SKIPPED)))
                    start = laneStart;
            }
        }
        t.lapNumber = int(highest);
        t.firstEventTime = leader ? leader->getTicks() : boost::none;
        t.startEvent = start;
        // The state follows the start just found: with one the trial goes from ready to started,
        // and a started trial whose start is gone becomes ready again. Only a change in the
        // current trial is remembered, as the boards show that one.
        const int before = t.raceFlags;
        if (start && !(t.raceFlags & SWEnum::FLAG_RACE_STARTED)) {
            t.raceFlags |= SWEnum::FLAG_RACE_STARTED;
            t.raceFlags &= ~SWEnum::FLAG_RACE_READY;
        } else if (!start && (t.raceFlags & SWEnum::FLAG_RACE_STARTED)) {
            t.raceFlags &= ~SWEnum::FLAG_RACE_STARTED;
            t.raceFlags |= SWEnum::FLAG_RACE_READY;
        }
        if (item.first == current && before != t.raceFlags)
            currentChanged = true;
    }
    {
        QMutexLocker lock(&tableMutex);
        for (auto &item : work) {
            SwimmingTrial &to = trials->at(std::size_t(item.first));
            const SwimmingTrial &from = item.second;
            for (int lane = firstLane; lane <= lastLane; ++lane) {
                SwimmingLane &entry = to.lanes.at(std::size_t(lane));
                // The athlete may have been seated meanwhile.
                const uint bib = entry.bibNumber;
                entry = from.lanes.at(std::size_t(lane));
                entry.bibNumber = bib;
            }
            // Of the trial itself only the values derived above are written. In raceFlags just the
            // started and ready bits are replaced, so any other flag set while the walk ran is
            // kept.
            to.lapNumber = from.lapNumber;
            to.firstEventTime = from.firstEventTime;
            to.startEvent = from.startEvent;
            const int stateBits = SWEnum::FLAG_RACE_STARTED | SWEnum::FLAG_RACE_READY;
            to.raceFlags = (to.raceFlags & ~stateBits) | (from.raceFlags & stateBits);
        }
    }
    // The table's lock is released by now. The current trial is ranked in refreshCurrentRun below;
    // the others are ranked here, and only for rowing.
    for (const auto &item : work) {
        if (item.first == current)
            setPendingStart(item.second.startEvent);
        else if (isRowing())
            calcRanking(uint(item.first), nullptr, true);
    }

    refreshCurrentRun();
    refreshTimeAndGap();
    if (currentChanged)
        showStartState(trial(current).raceFlags & SWEnum::FLAG_RACE_STARTED);
    updateRowingCountdown();
    if (trial(current).raceFlags & SWEnum::FLAG_RACE_STARTED) {
        for (int lane = firstLane; lane <= lastLane; ++lane)
            updateLaneArming(current, lane, now);
    }
    // The results list is refreshed only while it is on view as the time sequence and nobody is
    // editing.
    if (program && !program->isInEdit && program->rightMenuMode == SWEnum::TIME_SEQUENCE && resultsModel)
        resultsModel->refresh();
    refreshAllLanes();
    if (displayboard)
        displayboard->reenable(true, true);
}

// Empties the queue of recalculation requests and answers them all with one rebuild. Three lane
// messages and one run message, for instance, still lead to a single recalcLanes call. The
// contents of the messages are not needed, because every trial is rebuilt.
void SwimmingThread::recalcPendingEdits()
{
    bool taken = false;
    for (;;) {
        QVariant first;
        QVariant second;
        // Both kinds are looked for in every pass before the result is tested, so finding one does
        // not leave the other out.
        const bool lane = Utils::findMessage(QUEUE, RECALC_LANE, first, second, true);
        const bool run = Utils::findMessage(QUEUE, RECALC_RUN, first, second, true);
        if (!lane && !run)
            break;
        taken = true;
    }
    // The loop may be in its first pass still: the rebuild waits for its pause.
    if (taken) {
        pauseAndWait();
        recalcLanes(true);
    }
}

// Marks every lane of the current trial as changed, passes its start on, and recalculates the
// ranking with the rankings model. The start is copied out in the update so that setPendingStart
// is called after it has ended.
void SwimmingThread::refreshCurrentRun()
{
    const int run = currentRun();
    const uint sides = sideCount();
    EventPtr start;
    updateTrial(run, [&](SwimmingTrial &t) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            for (uint s = 0; s < sides; ++s)
                t.lanes.at(std::size_t(lane)).laneFlags.at(s) |= SWEnum::FLAG_LANE_VARIATA;
        }
        start = t.startEvent;
    });
    setPendingStart(start);
    if (runningRace)
        runningRace->resetRunForTotal(run);
    if (isValidRun(run))
        calcRanking(uint(run), rankingsModel, false);
}

// --- the boards of a trial that starts or is no longer started

void SwimmingThread::sendBlankResult()
{
    if (!serial)
        return;
    // One blank line is enough, whatever the number of ports with tick output: the first port
    // found triggers it and ends the search. If no port has a tick type, nothing is sent.
    for (int port : TICK_PORTS) {
        if (int(serial->getSerialTickType(port)) != 0) {
            SerialResultLine line;
            line.run = uint(currentRun());
            serial->serialOutResult(line, QStringLiteral("a"), QStringLiteral("0"), ' ', true, false);
            return;
        }
    }
}

// Tells both board groups, 0 and 1, about the state of the current trial. A started trial sends
// the running command with the bib of its start, or 0 if it has none. Otherwise a blank result
// goes to the serial output, even without a display board, and then the boards are reset.
void SwimmingThread::showStartState(bool started)
{
    const int run = currentRun();
    if (started) {
        const EventPtr start = trial(run).startEvent;
        const int bib = start ? int(start->getBibNumber()) : 0;
        if (displayboard) {
            for (int group = 0; group < 2; ++group)
                displayboard->putCommand(group, BOARD_RUNNING, bib, run, Vek3Enum::QSTART, KIND_START);
        }
        return;
    }
    sendBlankResult();
    if (!displayboard)
        return;
    // Each command goes to both groups. The selection is sent with run 0, the other two with the
    // current run.
    displayboard->putCommand(1, BOARD_SELECT, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
    displayboard->putCommand(0, BOARD_SELECT, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
    displayboard->putCommand(0, BOARD_ARMED, boost::optional<int>(0), run, Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
    displayboard->putCommand(1, BOARD_ARMED, boost::optional<int>(0), run, Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
    // The bib is sent as an empty value, not as 0 like the commands above.
    displayboard->putCommand(0, BOARD_BIB, boost::optional<int>(), run, Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
    displayboard->putCommand(1, BOARD_BIB, boost::optional<int>(), run, Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
