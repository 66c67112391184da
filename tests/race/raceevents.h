#pragma once
// Timing events for the events-model tests of an open race.

#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QStringList>

#include <QUuid>

namespace RaceTest {

// An event as a key makes it, not yet stored: of the race given, or of none
// (a board table's events).
inline Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
makeEvent(const Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Race> &race, qint64 bib, qint64 run,
          qint64 channel, qint64 ticks, qint64 flags = 0)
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

inline Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
makeEvent(Wenlo::Vek3::UI::RunningRace &race, qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags = 0)
{
    return makeEvent(race.race(), bib, run, channel, ticks, flags);
}

// Appends "serial <reason> <bib>" for each event the serial outputs send
// and "print <kind> <bib>" for each event printed, while context lives.
inline void logOutputs(Wenlo::Vek3::UI::RunningRace &race, QStringList &log, QObject *context)
{
    using namespace Wenlo::Vek3;
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    QObject::connect(&race.serial->announcer, &UI::SerialAnnouncer::eventSent, context,
                     [&log](bool, EventPtr event, char reason) {
                         log << QStringLiteral("serial %1 %2").arg(QLatin1Char(reason)).arg(event->getBibNumber());
                     });
    QObject::connect(race.printer, &UI::Printer::eventPrinted, context, [&log](EventPtr event, int kind) {
        log << QStringLiteral("print %1 %2").arg(kind).arg(event->getBibNumber());
    });
}

} // namespace RaceTest
