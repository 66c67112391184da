#pragma once
// A swimming heat on the real road: a race of one configuration on a stepped
// clock, its intake and cyclic workers running, its page loaded and its
// worker's loop going; impulses pressed on their physical channels through
// the event generator; the serial, printer, board and info-bar outputs
// recorded. The race's current run is 1.

#include "eventrecorder.h"
#include "swimmingpage.h"

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/steppedtickclock.h"
#include "race/swimmingtrial.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace SwimmingTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

constexpr qint64 SECOND = 50000;

class SwimmingHeat
{
public:
    // prepare runs on trial 1 before anything is pressed.
    explicit SwimmingHeat(const QString &code,
                          const std::function<void(Wenlo::Vek3::UI::SwimmingTrial &)> &prepare = {});
    ~SwimmingHeat();

    SwimmingRace &open() { return *m_race; }
    Wenlo::Vek3::UI::PrgSwimming &program();
    Wenlo::Vek3::UI::SwimmingThread &worker() { return *m_worker; }
    EventRecorder &recorder() { return *m_recorder; }
    bool isRunning() const { return m_worker != nullptr; }

    qint64 now() const { return m_clock->now(); }
    // A press and release of the input at the clock's time plus after.
    void press(int physical, qint64 after = 0);
    // Moves the clock on.
    void step(qint64 ticks) { m_clock->advance(ticks); }
    // The start line, and the start's ticks.
    qint64 start();

    // Every event of the race in row order.
    QVector<EventPtr> events();
    // Waits until the race holds count events; false after 5 s.
    bool waitForEvents(int count);
    // Waits until nothing is buffered and the worker ended the pass that
    // took the last impulse, and the GUI thread took what it sent.
    bool settle();
    // Waits until the loop ended count more passes (each idle pass visits
    // one lane), and the GUI thread took what they sent.
    bool passes(int count);
    // "aux:logical:flags" of each event from row from on (flags in hex,
    // masked to the bits the swimming rules write; aux "-" when none).
    QStringList describe(int from);

private:
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<SwimmingRace> m_race;
    std::unique_ptr<EventRecorder> m_recorder;
    Wenlo::Vek3::UI::SwimmingThread *m_worker = nullptr;
};

} // namespace SwimmingTest
