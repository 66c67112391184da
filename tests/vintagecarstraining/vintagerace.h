#pragma once
// A vintage-car race timed on the real road: a stepped clock, a race of a
// configuration open with the cyclic scheduler and the intake running, tubes
// 1, 2 and 3 on the start, lap and stop lines (channels 2, 4 and 6), the
// stages 1-2 and 2-3 with references of 20 s and 30 s, deviations counted in
// seconds and kept to the hundredth; the outputs recorded, a partner on the
// serial hub, and the program's page loaded (offscreen) and shown, so that
// its worker runs on its thread.

#include "eventrecorder.h"
#include "openrace.h"
#include "serialpartner.h"

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QString>

#include <memory>

class QQuickItem;

namespace AppTest {
class TestPage;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class EventsListModelEx;
class PrgVintageCarsTraining;
class SteppedTickClock;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace VintageTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

constexpr qint64 SECOND = 50000;

class VintageRace
{
public:
    explicit VintageRace(const QString &code = QStringLiteral("VT_RA"));
    ~VintageRace();
    VintageRace(const VintageRace &) = delete;
    VintageRace &operator=(const VintageRace &) = delete;

    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::PrgVintageCarsTraining &program();
    Wenlo::Vek3::UI::EventsListModelEx &events();
    EventRecorder &recorder() { return *m_recorder; }
    SerialPartner &partner() { return *m_partner; }
    // Null when the page did not load or its worker was not set going.
    QQuickItem *page() const;

    // The clock set to the race's first moment plus ticks.
    void at(qint64 ticks);
    // The line's key pressed and released at that moment.
    void press(qint64 ticks, int type);
    // "bib/status" of the rows up to the last with a car, "-" for none.
    QString rows() const;
    // The newest stored event on that channel.
    EventPtr storedOn(qint64 channel, qint64 bib);
    // The page left, the race closed and opened again from its file, its
    // tubes mapped as before and the page shown anew: a recalled race.
    // False when the page did not come back.
    bool reopen();

private:
    void mapTubes();
    void showPage();
    void leavePage();

    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    qint64 m_t0 = 0;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<SerialPartner> m_partner;
    std::unique_ptr<AppTest::TestPage> m_page;
    bool m_shown = false;
};

} // namespace VintageTest
