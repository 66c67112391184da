#pragma once
// What the shared layers read of a swimming race's heats: the lanes of each
// heat (run), its lengths, and how the race counts and numbers its lanes.
// The swimming program answers; TimingProgram::swimmingHeats() hands it out.
//
// Thread rules: every question may be asked from any thread; a heat comes
// out as a copy.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QtGlobal>

#include <boost/optional.hpp>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SwimmingHeats
{
public:
    // One heat (run) as the boards read it: lanes 1 to 10 at 0 to 9.
    static constexpr int FLAG_LANE_PRESENTE = 1;
    struct HeatLane
    {
        int bib = 0;
        int flags = 0;
        // Place = value % 10 (0 meaning 10); 0: no place yet.
        int place = 0;
        Entities::EntityPtr<Entities::Event> lastEvent;
        // The lane's lap count.
        int lap = 0;
        // Rank = value % 10 (0 meaning 10); 0: no rank.
        int rank = 0;
        // The logical channel of the lane's last arrival.
        int lastChannel = 0;
        // Per pool side: the length the swimmer last touched there and the
        // lane's flag word there (SIDE_* bits).
        std::array<int, 2> sideLaps{};
        std::array<int, 2> sideFlags{};
    };
    // Lane flag bits of a pool side.
    static constexpr int SIDE_PRESENT = 0x1;
    static constexpr int SIDE_TAKEN = 0x2;
    static constexpr int SIDE_TEST = 0x4;
    static constexpr int SIDE_ARRIVED = 0x10;
    static constexpr int SIDE_NOT_RANKED = 0x2000;
    using HeatLanes = std::array<HeatLane, 10>;
    // The lengths of a heat, the one being swum and the last one, and the
    // logical channels of the current and the final arrival.
    struct HeatLengths
    {
        int current = 0;
        int last = 0;
        int currentChannel = 0;
        int finalChannel = 0;
    };

    // The lanes of run's heat; none when the program keeps no heat of run.
    virtual boost::optional<HeatLanes> lanesOfRun(int run) const = 0;
    // The lengths of run's heat; all 0 when it keeps none.
    virtual HeatLengths lengthsOfRun(int run) const = 0;
    // The race's number of lanes.
    virtual int raceLaneCount() const = 0;
    // Laps are shown as the swimmers touch at either side.
    virtual bool showsSideLaps() const = 0;
    // Arrivals count per pool side.
    virtual bool countsPerSide() const = 0;
    // Laps are counted: a lane on another lap than the leader's is not shown.
    virtual bool countsHeatLaps() const = 0;
    // False while the heat is being set up.
    virtual bool isHeatReady() const = 0;
    // A lane as the boards show it: 0 stays 0; otherwise lane - 1 when the
    // lanes count from 0.
    virtual int shownLane(int lane) const = 0;
    // A lane as the lane ranking writes it, after the printout's lane
    // numbering: 0 stays 0; numbered from 0, the lane less one.
    virtual uint printedLane(uint lane) const = 0;
    // The pool side (0 or 1) the swimmer of lane is on in run.
    virtual int laneSideOf(int run, int lane) const = 0;
    // The lane's flag word on its side is tested and its length ranked.
    virtual bool isLaneSideTested(int run, int lane) const = 0;
    // The boards keep the lane ranking as it was drawn.
    virtual bool keepsStaticRanking() const = 0;
    // The lap count of run and the most laps any lane has swum; both 0
    // while no heat runs.
    virtual void lapsOfRun(int run, uint *total, uint *done) const = 0;

protected:
    ~SwimmingHeats() = default;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
