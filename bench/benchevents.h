#pragma once
// Timing events a benchmark seeds into its open race through the events
// service: bibs in run 1, each a start, laps and a stop, until the race
// holds count of them; from the bib after those of the first `already`.

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "race/runningrace.h"

#include <QUuid>

inline void seedTimingEvents(Wenlo::Vek3::UI::RunningRace &race, int count, int laps, int already = 0)
{
    using namespace Wenlo::Vek3;
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    constexpr qint64 SECOND = 50000;
    Biz::EventsBiz events;
    qint64 rowIndex = events.count(race.getIdRace(), false);
    int made = already;
    for (int bib = already / (laps + 2) + 1; made < count; ++bib) {
        for (int line = 0; line <= laps + 1 && made < count; ++line, ++made) {
            const bool finish = line == laps + 1;
            auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
            event->setidRace(race.race());
            event->setBibNumber(bib);
            event->setRun(1);
            event->setLogicalChannel(finish ? qint64(UI::Vek3Enum::QSTOP) : line);
            event->setPhysicalChannel(7);
            event->setTicks(boost::optional<qint64>(3600 * SECOND + qint64(line) * 30 * SECOND + bib * 100));
            event->setFlag(line == 0 ? UI::EventBits::START_BIT_FLAG
                                     : finish ? UI::EventBits::STOP_BIT_FLAG : UI::EventBits::LAP_BIT_FLAG);
            event->setRowIndex(rowIndex++);
            events.add(event);
        }
    }
}
