#pragma once
// The state a printer golden prints in on an open race: the race's program
// and switches, the printer's forms, the stand-in program objects a case
// needs. Restores the race as it found it.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QtGlobal>

#include <boost/optional.hpp>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Printer;
class PrgPcOnline;
class PrgSwimming;
class RunningRace;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace PrintoutsTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

// 10:15:30.1234 as ticks of a day.
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr qint64 TEN_FIFTEEN = (10 * 3600 + 15 * 60 + 30) * TICKS_PER_SECOND + 1234 * 5;

// An event as the printer reads it; not stored.
struct EventSpec {
    qint64 rowIndex = 0;
    qint64 bib = 0;
    qint64 run = 1;
    qint64 logicalChannel = 0;
    qint64 physicalChannel = 1;
    qint64 flags = 0;
    boost::optional<qint64> ticks = TEN_FIFTEEN;
    boost::optional<qint64> aux;

    EventPtr make() const;
};

// An event of the race stored through its events model, at the given
// second of the day.
EventPtr storedEvent(Wenlo::Vek3::UI::RunningRace &race, qint64 bib, qint64 run, qint64 channel, double at,
                     qint64 flags);

// Swaps the race's program state for a case and puts it back on destruction.
class RaceState {
public:
    RaceState(Wenlo::Vek3::UI::RunningRace &race, Wenlo::Vek3::UI::Printer &printer);
    ~RaceState();

    Wenlo::Vek3::UI::RunningRace &race;
    Wenlo::Vek3::UI::Printer &printer;
    // Created on first use and bound to the race until the end.
    Wenlo::Vek3::UI::PrgSwimming &swimming();
    void vintageCarsPcOnline();

private:
    int m_programType;
    Wenlo::Vek3::UI::PrgSwimming *m_swimming;
    Wenlo::Vek3::UI::PrgPcOnline *m_pcOnline;
    std::unique_ptr<Wenlo::Vek3::UI::PrgSwimming> m_ownSwimming;
    std::unique_ptr<Wenlo::Vek3::UI::PrgPcOnline> m_ownPcOnline;
};

using RaceSetup = std::function<void(RaceState &)>;

} // namespace PrintoutsTest

Q_DECLARE_METATYPE(PrintoutsTest::EventSpec)
Q_DECLARE_METATYPE(PrintoutsTest::RaceSetup)
