/*
 * Builds timing events and swaps a race's program for the length of a test case. An event is
 * either made in memory from its spec or, beyond that, given the race's id and added to the race's
 * events model. The state object notes the program type and two program pointers when constructed,
 * then lends the race program objects that it owns itself. It holds references, so the race and
 * the printer must outlive it.
 */
#include "timinglinecase.h"

#include "app/application.h"
#include "entities/poenum.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/pconline/prgpconline.h"
#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

#include <QUuid>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace PrintoutsTest {

EventPtr EventSpec::make() const
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setRowIndex(rowIndex);
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(logicalChannel);
    event->setPhysicalChannel(physicalChannel);
    event->setFlag(flags);
    event->setTicks(ticks);
    event->setAux(aux);
    return event;
}

EventPtr storedEvent(RunningRace &race, qint64 bib, qint64 run, qint64 channel, double at, qint64 flags)
{
    EventSpec spec;
    spec.bib = bib;
    spec.run = run;
    spec.logicalChannel = channel;
    spec.physicalChannel = Vek3Enum::QSTOP_LINE;
    spec.flags = flags;
    // A fraction of a tick is cut off: 1.5 seconds becomes 75000 ticks.
    spec.ticks = qint64(at * TICKS_PER_SECOND);
    EventPtr event = spec.make();
    event->setidRace(race.race());
    return race.eventsModel->add(event);
}

RaceState::RaceState(RunningRace &race, Printer &printer)
    : race(race)
    , printer(printer)
    , m_programType(race.programType())
    , m_swimming(race.prgSwimming)
    , m_pcOnline(race.prgPcOnline)
{
}

// Type and program pointers get their saved values, the switches fixed ones. The lent program is
// taken back here because the owned programs are destroyed right after this body.
RaceState::~RaceState()
{
    race.setProgramType(m_programType);
    race.lendProgram(nullptr);
    race.prgSwimming = m_swimming;
    race.prgPcOnline = m_pcOnline;
    race.setIsGroupMode(false);
    race.setIsOnlySeconds(false);
    race.setDisplayMode(Vek3Enum::SHOW_MANCHE);
    printer.isPrintCrono = true;
    printer.isReducedPrintout = false;
    printer.isNamePrintoutEnabled = false;
    printer.isNationPrintoutEnabled = false;
    printer.isTotalPrintingEnabled = true;
    applicationPointer->setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
}

PrgSwimming &RaceState::swimming()
{
    if (!m_ownSwimming) {
        // The race gets only the raw pointer; later calls return this same object.
        m_ownSwimming = std::make_unique<PrgSwimming>(&race);
        race.prgSwimming = m_ownSwimming.get();
        race.lendProgram(m_ownSwimming.get());
        race.setProgramType(RunningRace::SWIMMING);
    }
    return *m_ownSwimming;
}

void RaceState::vintageCarsPcOnline()
{
    m_ownPcOnline = std::make_unique<PrgPcOnline>(&race);
    m_ownPcOnline->setConfiguration(POEnum::AUTOSTORICHE);
    race.prgPcOnline = m_ownPcOnline.get();
    race.lendProgram(m_ownPcOnline.get());
    race.setProgramType(RunningRace::PC_ONLINE);
}

} // namespace PrintoutsTest
