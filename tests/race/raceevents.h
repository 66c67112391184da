#pragma once
// Timing events for the events-model tests of an open race.

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

#include <QUuid>

namespace RaceTest {

inline Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
makeEvent(Wenlo::Vek3::UI::RunningRace &race, qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags = 0)
{
    using namespace Wenlo::Vek3;
    auto event = Entities::EntityPtr<Entities::Event>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(UI::Vek3Enum::QSTOP_KEY);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flags);
    return event;
}

} // namespace RaceTest
