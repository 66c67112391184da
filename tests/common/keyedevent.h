#pragma once
// An event as the tests make them for a race's events list, not yet stored:
// a new key, a key press's physical channel, and the bib, run, logical
// channel, ticks and flags given. Of the race given, or of none (a board
// table's events).

#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"

#include <QUuid>

#include <boost/optional.hpp>

namespace DravoTest {

inline Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
keyedEvent(const Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Race> &race, qint64 bib, qint64 run,
           qint64 channel, qint64 ticks, qint64 flags)
{
    using namespace Wenlo::Vek3;
    auto event = Entities::EntityPtr<Entities::Event>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (race)
        event->setidRace(race);
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(UI::Vek3Enum::QSTOP_KEY);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flags);
    return event;
}

} // namespace DravoTest
