#pragma once
// A race of a training program (training light, vintage-car training) timed
// on the real road: a stepped clock, the race of a configuration open with
// the cyclic scheduler and the intake running, its lines mapped, the outputs
// recorded, and the program's page loaded (offscreen) and shown, so that its
// worker runs on its thread.

#include "eventrecorder.h"
#include "openrace.h"
#include "serialpartner.h"

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QQuickItem;

namespace AppTest {
class TestPage;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class EventsListModelEx;
class PrgTrainingRows;
class RunningRace;
class SteppedTickClock;
class TrainingRowsWorker;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace TrainingRowsTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

constexpr qint64 SECOND = 50000;

class TrainingRowsRace
{
public:
    using RaceStep = std::function<void(Wenlo::Vek3::UI::RunningRace &)>;
    struct Program
    {
        // The program's page: a QML document.
        QByteArray page;
        // The program object of a race.
        std::function<Wenlo::Vek3::UI::PrgTrainingRows *(Wenlo::Vek3::UI::RunningRace &)> of;
        // Maps the race's lines as it opens, and again as it reopens.
        RaceStep mapLines;
    };

    // prepare runs once on the race, before its page is shown.
    TrainingRowsRace(const QString &code, Program program, const RaceStep &prepare = {});
    ~TrainingRowsRace();
    TrainingRowsRace(const TrainingRowsRace &) = delete;
    TrainingRowsRace &operator=(const TrainingRowsRace &) = delete;

    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::EventsListModelEx &events();
    EventRecorder &recorder() { return *m_recorder; }
    // A partner connected to the serial hub's own port.
    SerialPartner &partner() { return *m_partner; }
    // Null when the page did not load or was not shown.
    QQuickItem *page() const;

    // The clock set to the race's first moment plus ticks.
    void at(qint64 ticks);
    // The line's key pressed and released at that moment.
    void press(qint64 ticks, int type);
    // The newest stored event on that channel.
    EventPtr storedOn(qint64 channel, qint64 bib);
    // The page left, the race closed and opened again from its file, its
    // lines mapped as before and the page shown anew: a recalled race.
    // False when the page did not come back.
    bool reopen();

protected:
    // "bib/status" of the worker's rows, "-" for no bib; up to the last row
    // with a bib when upToLastBib; empty without a worker.
    static QString rowsOf(const Wenlo::Vek3::UI::TrainingRowsWorker *worker, bool upToLastBib);

private:
    void showPage();
    void leavePage();

    const Program m_program;
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    qint64 m_t0 = 0;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<SerialPartner> m_partner;
    std::unique_ptr<AppTest::TestPage> m_page;
    bool m_shown = false;
};

} // namespace TrainingRowsTest
