#pragma once
// A lane program's record of one heat (swimming): its status, its start, the
// laps after which a lane has finished and the lanes 0 to 11, of which 1 to
// 10 are the pool's. Each lane has two sides (the two ends of the pool).

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/swenum.h"

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SwimmingLane
{
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    // The athlete in the lane; 0: none.
    uint bib = 0;
    // Per side 0 and 1.
    std::array<uint, 2> laps{};
    std::array<uint, 2> backupLaps{};
    // SWEnum::FlagLane bits.
    std::array<int, 2> flags{};
    std::array<EventPtr, 2> timeEvent{};
    std::array<EventPtr, 2> backupEvent{};

    // Present and taken, neither disqualified nor retired.
    bool isActive(int side) const
    {
        const int f = flags.at(std::size_t(side));
        return (f & SWEnum::FLAG_LANE_PRESENTE) && (f & SWEnum::FLAG_LANE_ABITATA)
            && !(f & (SWEnum::FLAG_LANE_SQUALIFICATO | SWEnum::FLAG_LANE_RITIRATO));
    }
};

struct SwimmingTrial
{
    static constexpr int LANE_ENTRIES = SWEnum::QMAX_CORSIE + 2;
    // SWEnum::FlagRace bits.
    int status = 0;
    Entities::EntityPtr<Entities::Event> startEvent;
    uint lapTotal = 0;
    std::array<SwimmingLane, LANE_ENTRIES> lanes{};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
