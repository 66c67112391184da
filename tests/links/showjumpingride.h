#pragma once
// A show-jumping course for the serial tests: a maximum time of 60 s, one
// point per second over it, penalties not added to the time; and a rider's
// start in run 1 with its course penalty and time correction.

#include "raceevents.h"

#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/showjumping/prgshowjumping.h"

namespace RaceTest {

inline Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
addShowJumpingStart(Wenlo::Vek3::UI::RunningRace &race, qint64 bib, qint64 ticks, double penalty,
                    const boost::optional<qint64> &correction = boost::none)
{
    using namespace Wenlo::Vek3;
    UI::PrgShowJumping &program = *race.prgShowJumping;
    program.maxTime = 60;
    program.secondsForPoint = 50000;
    program.addPenaltyTableC = 0;
    const auto start = makeEvent(race, bib, 1, UI::Vek3Enum::QSTART, ticks, UI::EventBits::START_BIT_FLAG);
    start->setPenalty(penalty);
    start->setTimeCorrection(correction);
    return race.eventsModel->add(start);
}

} // namespace RaceTest
