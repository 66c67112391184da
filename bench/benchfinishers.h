#pragma once
// Finishers of an open race for the ranking benchmarks.

#include "biz/eventsbiz.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "race/runningrace.h"

#include <QUuid>

// Bibs from..to stored in one transaction: in each of runs 1..runs a start,
// laps passages on channels 1..laps and a finish, times spread by bib.
inline void addBenchFinishers(Wenlo::Vek3::UI::RunningRace &race, int from, int to, int runs, int laps)
{
    using namespace Wenlo::Vek3;
    Biz::EventsBiz events;
    Dal_QxORM::DbSession session;
    qint64 row = events.count(race.getIdRace(), false);
    constexpr qint64 SECOND = 50000;
    for (int bib = from; bib <= to; ++bib) {
        for (int run = 1; run <= runs; ++run) {
            const qint64 start = (qint64(run) * 100000 + bib) * SECOND;
            for (int i = 0; i <= laps + 1; ++i) {
                const bool first = i == 0;
                const bool last = i == laps + 1;
                auto event =
                    Entities::EntityPtr<Entities::Event>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
                event->setidRace(race.race());
                event->setBibNumber(bib);
                event->setRun(run);
                event->setLogicalChannel(first ? UI::Vek3Enum::QSTART : last ? UI::Vek3Enum::QSTOP : i);
                event->setPhysicalChannel(7);
                event->setFlag(first ? UI::EventBits::START_BIT_FLAG
                                     : last ? UI::EventBits::STOP_BIT_FLAG : UI::EventBits::LAP_BIT_FLAG);
                event->setTicks(boost::optional<qint64>(start + i * (20 + (bib * 7919) % 600) * SECOND / 10));
                event->setRowIndex(row++);
                events.add(event);
            }
        }
    }
    session.commit();
}
