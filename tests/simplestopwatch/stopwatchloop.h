#pragma once
// A simple-stopwatch race timed on the real road: a stepped clock, the
// intake and the event generator, the raw-event buffers, the events model
// and results list, the program's page with init called, so that its worker
// runs the stopwatch loop on its own thread; the serial marks, printed text
// and board commands recorded. Start line on physical 1 (channel 0), stop
// line on 3 (65535), lap line on 2 (channel 2, the split line) and on 4
// (channel 1); no hold-off.

#include "eventrecorder.h"
#include "stopwatchrace.h"

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/steppedtickclock.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class SimpleStopwatchThread;
}
} // namespace Vek3
} // namespace Wenlo

namespace StopwatchTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

constexpr qint64 SECOND = 50000;
constexpr int START_LINE = 1;
constexpr int SPLIT_LINE = 2;
constexpr int STOP_LINE = 3;
constexpr int LAP_LINE = 4;

class StopwatchLoop
{
public:
    // prepare runs on the program and race before the page's init.
    explicit StopwatchLoop(const QString &code = QStringLiteral("SS_AT"),
                           const std::function<void(Wenlo::Vek3::UI::PrgSimpleStopwatch &,
                                                    Wenlo::Vek3::UI::RunningRace &)> &prepare = {});
    ~StopwatchLoop();

    StopwatchRace &open() { return *m_race; }
    Wenlo::Vek3::UI::RunningRace &race() { return m_race->race(); }
    Wenlo::Vek3::UI::PrgSimpleStopwatch &program() { return m_race->program(); }
    Wenlo::Vek3::UI::SimpleStopwatchThread &worker();
    EventRecorder &recorder() { return *m_recorder; }
    bool isRunning() const { return m_running; }

    qint64 now() const { return m_clock->now(); }
    void step(qint64 ticks) { m_clock->advance(ticks); }
    // A press and release of the input after the clock moved on by after.
    void press(int physical, qint64 after = 0);

    // Every event of the race in row order.
    QVector<EventPtr> events();
    // Waits until the race holds count events; false after 5 s.
    bool waitForEvents(int count);
    // Waits until the loop has handled every message posted so far.
    bool settle();
    // "bib/run:channel:roles[:a]" of each event from row from on; roles
    // from S(tart) L(ap) P (stop) X (split) K (skip), "a" when annulled.
    QStringList describe(int from = 0);
    int status();

private:
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<StopwatchRace> m_race;
    std::unique_ptr<EventRecorder> m_recorder;
    bool m_running = false;
};

// Events of a race described as StopwatchLoop::describe does.
QString describeEvent(const EventPtr &event);

} // namespace StopwatchTest
