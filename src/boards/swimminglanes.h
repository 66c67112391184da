#pragma once
// What the swimming layouts read of a heat: its lanes, lengths, places and
// the texts they share.

#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SwimmingLanes {

constexpr int LANES = 10;
constexpr int FINISH = 65535;
// An order value above this keeps the lane out of the ranking.
constexpr int LAST_RANKED_ORDER = 20;

// The swimming program of a swimming race; null otherwise.
inline PrgSwimming *program(const RunningRace *race)
{
    return race && race->programType() == RunningRace::SWIMMING ? race->prgSwimming : nullptr;
}

// A rank or order value as shown: the remainder modulo 10, 10 for a
// multiple of 10, 0 for none.
inline uint placeOf(int value)
{
    return value <= 0 ? 0u : (value % 10 == 0 ? 10u : uint(value % 10));
}

// The lanes of the heat of run.
inline PrgSwimming::HeatLanes heat(const PrgSwimming &swimming, int run)
{
    return swimming.heatTable.read([&](const QMap<int, PrgSwimming::HeatLanes> &table) { return table.value(run); });
}

inline PrgSwimming::HeatLengths lengths(const PrgSwimming &swimming, int run)
{
    return swimming.heatLengths.read(
        [&](const QMap<int, PrgSwimming::HeatLengths> &table) { return table.value(run); });
}

// The entry of lane 1 to 10.
inline const PrgSwimming::HeatLane &entry(const PrgSwimming::HeatLanes &lanes, int lane)
{
    return lanes.at(std::size_t(lane - 1));
}

// Both low bits: the lane holds a timed swimmer on that side.
inline bool isTimed(int sideFlags)
{
    const int both = PrgSwimming::SIDE_PRESENT | PrgSwimming::SIDE_TAKEN;
    return (sideFlags & both) == both;
}

// The lane (1 to 10) whose swimmer took place, with bib when bib is not 0;
// 0 for none.
inline int laneInPlace(const PrgSwimming::HeatLanes &lanes, uint place, uint bib)
{
    for (int lane = 1; lane <= LANES; ++lane) {
        const PrgSwimming::HeatLane &e = entry(lanes, lane);
        if (e.place <= LAST_RANKED_ORDER && placeOf(e.place) == place && (bib == 0 || uint(e.bib) == bib))
            return lane;
    }
    return 0;
}

// What the layouts read of a lane: its entry, the side its swimmer is on,
// its flag word there, its number as shown and the side test.
struct LaneState
{
    PrgSwimming::HeatLane entry;
    int side = 0;
    int flags = 0;
    uint shown = 0;
    bool timed = false;
    bool sideTest = false;
};

inline LaneState laneState(const PrgSwimming &swimming, const PrgSwimming::HeatLanes &lanes, int run, int lane)
{
    LaneState state;
    state.entry = entry(lanes, lane);
    state.side = swimming.getLaneSide(run, lane) & 1;
    state.flags = state.entry.sideFlags.at(std::size_t(state.side));
    state.shown = uint(swimming.getValueFromLaneNumber(lane));
    state.timed = isTimed(state.flags);
    state.sideTest = swimming.isLaneSideFlagged(run, lane);
    return state;
}

// The lane that took place in the heat of run, with bib when bib is not
// 0, while the ranking holds place rows; 0 otherwise.
inline int rankedPlaceLane(int rankingRows, const PrgSwimming::HeatLanes &lanes, int place, uint bib)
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
