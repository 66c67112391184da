#pragma once
// A training-light race timed on the real road: a stepped clock, the race of
// a configuration open with the cyclic scheduler and the intake running, the
// timing unit's start, lap and stop lines on channels 0, 1 and 65535, the
// outputs recorded, and the program's page loaded (offscreen) and shown, so
// that its worker runs on its thread.

#include "eventrecorder.h"
#include "openrace.h"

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
class PrgTrainingLight;
class SteppedTickClock;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace TrainingLightTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

constexpr qint64 SECOND = 50000;

class TrainingLightRace
{
public:
    explicit TrainingLightRace(const QString &code = QStringLiteral("TL_TR"));
    ~TrainingLightRace();
    TrainingLightRace(const TrainingLightRace &) = delete;
    TrainingLightRace &operator=(const TrainingLightRace &) = delete;

    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::PrgTrainingLight &program();
    Wenlo::Vek3::UI::EventsListModelEx &events();
    EventRecorder &recorder() { return *m_recorder; }
    // Null when the page did not load or its worker was not set going.
    QQuickItem *page() const;

    // The clock set to the race's first moment plus second seconds.
    void at(int second);
    // The line's key pressed and released at that moment.
    void press(int second, int type);
    // "bib/status" of the rows, "-" for no bib.
    QString rows() const;
    // The newest stored event on that channel.
    EventPtr storedOn(qint64 channel, qint64 bib);
    // The page left, the race closed and opened again from its file, its
    // lines mapped as before and the page shown anew: a recalled race.
    // False when the page did not come back.
    bool reopen();

private:
    void mapLines();
    void showPage();
    void leavePage();

    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    qint64 m_t0 = 0;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<AppTest::TestPage> m_page;
    bool m_shown = false;
};

} // namespace TrainingLightTest
