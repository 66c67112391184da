#pragma once
// What the shared layers read of a swimming race beside its trials (which
// TimingProgram::heatTrial hands out as copies): how the race counts and
// numbers its lanes, and the lane-side queries. The swimming program
// answers; TimingProgram::swimmingHeats() hands it out. HeatLane and
// HeatLengths are the boards' view of a trial copy.
//
// Thread rules: every question may be asked from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QtGlobal>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SwimmingHeats
{
public:
    // One lane of a trial copy as the boards read it (lanes 1 to 10 at 0 to
    // 9), on the side its swimmer is on where a field has one per side.
    static constexpr int FLAG_LANE_PRESENTE = 1;
    struct HeatLane
    {
        int bib = 0;
        // The flag word of the swimmer's side.
        int flags = 0;
        // Place = value % 10 (0 meaning 10); 0: no place yet.
        int place = 0;
        // The last touch on the swimmer's side.
        Entities::EntityPtr<Entities::Event> lastEvent;
        // The touchpad lap of the swimmer's side.
        int lap = 0;
        // Rank = value % 10 (0 meaning 10); 0: no rank.
        int rank = 0;
        // The logical channel of the lane's last arrival.
        int lastChannel = 0;
        // Per pool side: the length the swimmer last touched there (0 for
        // none) and the lane's flag word there (SIDE_* bits).
        std::array<int, 2> sideLaps{};
        std::array<int, 2> sideFlags{};
    };
    // Lane flag bits of a pool side (the trial's lane flags).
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

    // The race's number of lanes.
    virtual int raceLaneCount() const = 0;
    // Laps are shown as the swimmers touch at either side.
    virtual bool showsSideLaps() const = 0;
    // Arrivals count per pool side.
    virtual bool countsPerSide() const = 0;
    // Laps are counted: a lane on another lap than the leader's is not shown.
    virtual bool countsHeatLaps() const = 0;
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
