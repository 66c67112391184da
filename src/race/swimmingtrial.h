#pragma once
// A swimming trial (one start of a heat; its number is the race's run) and
// its lanes, as the swimming worker keeps them and the shared layers read
// copies of them. Lanes 1 to 10 are the pool's; entries 0 and 11 stay at
// their defaults. Each lane has two sides: side 0 is the pool end where the
// last lap ends.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/rundefinition.h"
#include "entities/swenum.h"

#include <QtGlobal>

#include <boost/optional.hpp>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SwimmingLane
{
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    // The lane's place in the heat and its rank position (the ranking's).
    uint rank = 0;
    uint place = 0;
    // The athlete; 0 or above SWEnum::QMAX_ATHLETE_NUMBER: none.
    uint bibNumber = 0;
    // A touchpad lap of none.
    static constexpr uint NO_LAP = 0xFFFF;
    // Per side: the last touchpad lap (NO_LAP: none) and manual lap.
    std::array<uint, 2> touchpadLap{};
    std::array<uint, 2> manualLap{};
    // Per side, SWEnum::FlagLane bits.
    std::array<int, 2> laneFlags{};
    std::array<EventPtr, 2> lastTouchpadEvent{};
    std::array<EventPtr, 2> lastManualEvent{};
    // The last balance impulse; the start stored for the lane.
    EventPtr laneExtraEvent;
    EventPtr laneStartEvent;

    // Present and taken, neither disqualified nor retired.
    bool isActive(int side) const
    {
        const int f = laneFlags.at(std::size_t(side));
        return (f & SWEnum::FLAG_LANE_PRESENTE) && (f & SWEnum::FLAG_LANE_ABITATA)
            && !(f & (SWEnum::FLAG_LANE_SQUALIFICATO | SWEnum::FLAG_LANE_RITIRATO));
    }
};

struct SwimmingTrial
{
    static constexpr int LANE_ENTRIES = SWEnum::QMAX_CORSIE + 2;
    // While set, the trial's settings are not copied from another trial.
    Entities::EntityPtr<Entities::RunDefinition> runDefinition;
    std::array<SwimmingLane, LANE_ENTRIES> lanes{};
    // SWEnum::FlagRace bits.
    int raceFlags = 0;
    Entities::EntityPtr<Entities::Event> startEvent;
    // The touch that opened the leading lap.
    boost::optional<qint64> firstEventTime;
    int lapNumber = 0;
    // Its parity fixes on which side each lap ends.
    int totalLaps = 1;
    // Metres; 0: computed from the laps.
    int length = 0;
    // Seconds of dead time after a touch or the start.
    qint64 rearmTime = 10;
    SWEnum::Event event = SWEnum::EVENT_NONDEF;
    int heat = 1;
    SWEnum::Sex sex = SWEnum::SEX_NONDEF;
    SWEnum::Style style = SWEnum::STYLE_NONDEF;
    SWEnum::StepHeat stepHeat = SWEnum::INCREASE_STEP_HEAT;
    bool isPennetInverted = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
