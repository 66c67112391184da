#pragma once
// What the swimming layouts read of a heat: a copy of its trial, seen as
// its lanes, lengths and places, and the texts they share.

#include "boards/boarddatasource.h"
#include "boards/boardprogram.h"
#include "race/runningrace.h"
#include "race/swimmingheats.h"
#include "race/swimmingtrial.h"
#include "race/timingprogram.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SwimmingLanes {

constexpr int LANES = 10;
constexpr int FINISH = 65535;
// An order value above this keeps the lane out of the ranking.
constexpr int LAST_RANKED_ORDER = 20;

// The swimming side of the race's program, with the hold that keeps the
// program alive; false when the program is not a swimming one.
struct Heats
{
    ProgramHold program;
    const SwimmingHeats *heats = nullptr;

    explicit operator bool() const { return heats != nullptr; }
    const SwimmingHeats *operator->() const { return heats; }
    const SwimmingHeats &operator*() const { return *heats; }
};

inline Heats heatsOf(const BoardDataSource *race)
{
    const ProgramHold program = race ? race->program() : ProgramHold();
    const SwimmingHeats *heats = program ? program->swimmingHeats() : nullptr;
    return heats ? Heats{program, heats} : Heats();
}

// The heats of a swimming race; empty otherwise.
inline Heats program(const BoardDataSource *race)
{
    return race && BoardProgram::of(race->programType()).showsLanes() ? heatsOf(race) : Heats();
}

// A rank or order value as shown: the remainder modulo 10, 10 for a
// multiple of 10, 0 for none.
inline uint placeOf(int value)
{
    return value <= 0 ? 0u : (value % 10 == 0 ? 10u : uint(value % 10));
}

// A copy of the trial of run; none without one.
inline boost::optional<SwimmingTrial> trialOf(const Heats &swimming, int run)
{
    return swimming ? swimming.program->heatTrial(run) : boost::none;
}

// The lanes of a trial as the layouts read them, each on the side its
// swimmer is on.
inline SwimmingHeats::HeatLanes lanesOf(const Heats &swimming, const SwimmingTrial &trial, int run)
{
    SwimmingHeats::HeatLanes lanes;
    for (int number = 1; number <= LANES; ++number) {
        const SwimmingLane &lane = trial.lanes.at(std::size_t(number));
        SwimmingHeats::HeatLane &e = lanes.at(std::size_t(number - 1));
        const std::size_t side = std::size_t(swimming->laneSideOf(run, number) & 1);
        e.bib = int(lane.bibNumber);
        e.place = int(lane.place);
        e.rank = int(lane.rank);
        e.flags = lane.laneFlags.at(side);
        e.sideFlags = lane.laneFlags;
        for (std::size_t s = 0; s < 2; ++s)
            e.sideLaps.at(s) = lane.touchpadLap.at(s) == SwimmingLane::NO_LAP ? 0 : int(lane.touchpadLap.at(s));
        e.lap = e.sideLaps.at(side);
        e.lastEvent = lane.lastTouchpadEvent.at(side);
        e.lastChannel = e.lastEvent ? int(e.lastEvent->getLogicalChannel()) : 0;
    }
    return lanes;
}

// The lanes of the heat of run; none without its trial.
inline boost::optional<SwimmingHeats::HeatLanes> lanesOfRun(const Heats &swimming, int run)
{
    const boost::optional<SwimmingTrial> trial = trialOf(swimming, run);
    return trial ? boost::make_optional(lanesOf(swimming, *trial, run)) : boost::none;
}

inline SwimmingHeats::HeatLanes heat(const Heats &swimming, int run)
{
    return lanesOfRun(swimming, run).value_or(SwimmingHeats::HeatLanes());
}

// The lengths of run: a touch names its lap, the last one the finish.
inline SwimmingHeats::HeatLengths lengths(const Heats &swimming, int run)
{
    SwimmingHeats::HeatLengths lengths;
    if (const boost::optional<SwimmingTrial> trial = trialOf(swimming, run)) {
        lengths.current = trial->lapNumber;
        lengths.last = trial->totalLaps;
        lengths.currentChannel = trial->lapNumber == trial->totalLaps ? FINISH : trial->lapNumber;
        lengths.finalChannel = FINISH;
    }
    return lengths;
}

// The current trial has its first arrival.
inline bool hasFirstArrival(const Heats &swimming)
{
    return swimming && (swimming.program->currentHeatTrial().raceFlags & SWEnum::FLAG_RACE_FINISH_ONE);
}

// The entry of lane 1 to 10.
inline const SwimmingHeats::HeatLane &entry(const SwimmingHeats::HeatLanes &lanes, int lane)
{
    return lanes.at(std::size_t(lane - 1));
}

// Both low bits: the lane holds a timed swimmer on that side.
inline bool isTimed(int sideFlags)
{
    const int both = SwimmingHeats::SIDE_PRESENT | SwimmingHeats::SIDE_TAKEN;
    return (sideFlags & both) == both;
}

// The lane (1 to 10) whose swimmer took place, with bib when bib is not 0;
// 0 for none.
inline int laneInPlace(const SwimmingHeats::HeatLanes &lanes, uint place, uint bib)
{
    for (int lane = 1; lane <= LANES; ++lane) {
        const SwimmingHeats::HeatLane &e = entry(lanes, lane);
        if (e.place <= LAST_RANKED_ORDER && placeOf(e.place) == place && (bib == 0 || uint(e.bib) == bib))
            return lane;
    }
    return 0;
}

// What the layouts read of a lane: its entry, the side its swimmer is on,
// its flag word there, its number as shown and the side test.
struct LaneState
{
    SwimmingHeats::HeatLane entry;
    int side = 0;
    int flags = 0;
    uint shown = 0;
    bool timed = false;
    bool sideTest = false;
};

inline LaneState laneState(const Heats &swimming, const SwimmingHeats::HeatLanes &lanes, int run, int lane)
{
    LaneState state;
    state.entry = entry(lanes, lane);
    state.side = swimming->laneSideOf(run, lane) & 1;
    state.flags = state.entry.sideFlags.at(std::size_t(state.side));
    state.shown = uint(swimming->shownLane(lane));
    state.timed = isTimed(state.flags);
    state.sideTest = swimming->isLaneSideTested(run, lane);
    return state;
}

// The lane that took place in the heat of run, with bib when bib is not
// 0, while the ranking holds place rows; 0 otherwise.
inline int rankedPlaceLane(int rankingRows, const SwimmingHeats::HeatLanes &lanes, int place, uint bib)
{
    return rankingRows < place ? 0 : laneInPlace(lanes, uint(place), bib);
}

inline QString text(const char *source, const char *disambiguation = nullptr)
{
    return QCoreApplication::translate("AvailableDisplayboards", source, disambiguation);
}

// A translated answer filled like printf; the translation is used only when
// its conversions match the source's.
QString answer(const char *source, const char *disambiguation, ...);

inline QByteArray label(const char *source, const char *disambiguation)
{
    return text(source, disambiguation).toLatin1();
}

} // namespace SwimmingLanes
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
